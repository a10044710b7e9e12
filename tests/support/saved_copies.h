#pragma once
// The saved EEPROM copies an update left in a folder, by name.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> SavedCopies(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().string().ends_with(".eeprom.hex")) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}
