#pragma once
// The one conversion between the UTF-8 names that the tool passes around and
// the system's own form of a path. Names reach the tool as UTF-8 on every
// system (the Windows entry points convert their wide arguments, Qt gives
// UTF-8 through toStdString); std::filesystem must be told so, since on
// Windows a plain std::string is taken in no fixed encoding. From the path,
// c_str() is what the system's open calls want: wide on Windows.

#include <filesystem>
#include <string>

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}
