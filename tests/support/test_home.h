#pragma once
// A home of the test program's own. A test must never write into the home
// folder of the user who runs it (Qt's file dialog keeps its history in
// QtProject's settings there), so a test program that can reach it points
// HOME and the XDG folders (on Windows USERPROFILE, APPDATA and LOCALAPPDATA)
// into a new temporary folder for as long as this lives, before anything
// else runs; the programs it starts inherit them. Removed with everything
// in it at the end.

#include "tests/support/temp_folder.h"

#include <filesystem>

class TTestHome {
public:
  TTestHome();
  TTestHome(const TTestHome&) = delete;
  TTestHome& operator=(const TTestHome&) = delete;

  const std::filesystem::path& Path() const { return Folder_.Path(); }

private:
  TTempFolder Folder_;
};
