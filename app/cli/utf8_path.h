#pragma once
// File names reach the programmer as UTF-8 on every system (the Windows
// entry point converts its wide arguments); std::filesystem needs to be told.

#include <filesystem>
#include <string>

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}
