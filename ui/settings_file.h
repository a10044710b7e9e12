#pragma once

#include <filesystem>
#include <string>

// The values the window keeps between runs.
struct TSettings {
  int ComPort = 0;          // position in the port list, -1 for none
  int Select = 0;           // active page, -1 for none
  std::string CpuProgFile;  // contents of the file-name box, UTF-8
  bool FastLink = false;    // the engine's fast link instead of the default one
  bool KeepEeprom = false;  // save the controller's EEPROM before the erase and write it back after
  bool FtdiLink = false;    // the bit-bang link on FTDI adapters, before either
};

// The settings file: section "Config" of an INI file that Windows programs
// may read and write as well. Reading never fails (anything unusable gives
// the defaults); writing keeps everything else the file holds (a value that
// did not change keeps its very bytes) and replaces the file in one step, so
// a failed write leaves the old file as it was.
class TSettingsFile {
public:
  explicit TSettingsFile(std::filesystem::path path);

  const std::filesystem::path& Path() const;

  TSettings Read() const;

  // Creates the file's folder when it is missing. Throws
  // std::runtime_error with a readable text naming the file.
  void Write(const TSettings& settings) const;

  // The program file's path with its extension replaced by ".ini" when that
  // file exists or its folder can be written, otherwise the same file name
  // in userConfigDir.
  static std::filesystem::path Locate(const std::filesystem::path& programFile,
                                      const std::filesystem::path& userConfigDir);

private:
  std::filesystem::path path_;
};
