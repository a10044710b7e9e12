#pragma once
// The window test classes, run one after another by main.cpp.

int RunStartupTests(int argc, char** argv);
int RunPagePortTests(int argc, char** argv);
int RunIoTestPageTests(int argc, char** argv);
int RunUpdateTests(int argc, char** argv);
int RunRealDialogTests(int argc, char** argv);
int RunDemoTests(int argc, char** argv);
int RunTechnicianTests(int argc, char** argv);
int RunOptionsDialogTests(int argc, char** argv);
