#pragma once
// Where the backend looks for sysfs, the device folder and the console list,
// all inside one test's temporary tree.

#include "comport/linux/system_paths.h"
#include "tests/support/temp_folder.h"

inline TLinuxPaths FakeSystemPaths(const TTempFolder& tree) {
  TLinuxPaths paths;
  paths.SysClassTty = tree.Path("sys");
  paths.DevDir = tree.Path("dev");
  paths.ProcConsoles = tree.Path("consoles");
  return paths;
}
