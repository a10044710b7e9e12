#pragma once
// The operating system's own words for one of its error numbers (errno on
// POSIX, GetLastError on Windows), in UTF-8 without a line end: what the
// user would otherwise look up for "(win error code: 13)".

#include <string>

// "Permission denied" for EACCES on Linux, "Access is denied." for 5 on
// Windows; empty for 0 and for a number the system has no words for.
std::string SystemErrorText(int error);
