#include "comport/linux/system_console.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ConsoleAttributeSet(const TLinuxPaths& paths, std::string_view deviceName) {
  std::ifstream file(paths.SysClassTty + "/" + std::string(deviceName) + "/console");
  char flag = 0;
  return file.get(flag) && (flag == 'Y' || flag == 'y');
}

// `active` lists the consoles on one line separated by blanks.
bool NamedInActiveConsoles(const TLinuxPaths& paths, std::string_view deviceName) {
  std::ifstream file(paths.SysClassTty + "/console/active");
  std::string word;
  while (file >> word)
    if (word == deviceName) return true;
  return false;
}

// Each line of the kernel's list begins with the console's tty name.
bool NamedInKernelConsoles(const TLinuxPaths& paths, std::string_view deviceName) {
  std::ifstream file(paths.ProcConsoles);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name && name == deviceName) return true;
  }
  return false;
}

}  // namespace

bool IsSystemConsole(const TLinuxPaths& paths, std::string_view deviceName) {
  return ConsoleAttributeSet(paths, deviceName) || NamedInActiveConsoles(paths, deviceName) ||
         NamedInKernelConsoles(paths, deviceName);
}
