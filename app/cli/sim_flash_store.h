#pragma once
// Where `karven-cli --sim` keeps its simulated controllers from one run to
// the next: a folder of the user's own under the temporary folder, a file
// per board and memory (flash, EEPROM, lock bits). The folder is shared
// ground (/tmp), so it is made private and checked, and then used through
// what was checked: on POSIX it is opened once and every file is reached
// through that open folder, so that another user cannot swap the folder
// for a link or a folder of theirs between the check and the use; no file
// in it is ever opened through a link. A port's name never becomes a file
// name as it stands, since on Windows a file named COM1.anything opens the
// real port.

#include "sim/avr_target.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file per memory of the simulated part.
using TSimMemory = TAvrMemory;

// A file of the folder, open until this object goes.
class TSimOpenFile {
public:
  virtual ~TSimOpenFile() = default;
  // Writes `bytes` over the file's bytes from `offset` on; throws
  // std::system_error.
  virtual void WriteAt(std::size_t offset, std::string_view bytes) const = 0;
};

class TSimFlashFolder {
public:
  // The user's folder below `base`, made when missing. Throws
  // std::system_error when it cannot be made, or when what is there is a
  // link, not a folder, another user's, or open to others.
  explicit TSimFlashFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());
  ~TSimFlashFolder();
  TSimFlashFolder(const TSimFlashFolder&) = delete;
  TSimFlashFolder& operator=(const TSimFlashFolder&) = delete;

  // The folder as it was checked.
  const std::filesystem::path& Path() const;

  // What is kept of a board's memory: nullopt when nothing is yet. Throws
  // std::system_error when the file is there but cannot be used (a link,
  // not a plain file, unreadable, or not `size` bytes long).
  std::optional<std::vector<std::uint8_t>> Load(const std::string& port, TSimMemory memory, std::size_t size) const;
  // Replaces the file as a whole; throws std::system_error.
  void Save(const std::string& port, TSimMemory memory, const std::vector<std::uint8_t>& bytes) const;
  // The file that Save made, open for writing in place: a change costs a
  // write of the bytes changed; throws std::system_error.
  std::unique_ptr<TSimOpenFile> OpenMemory(const std::string& port, TSimMemory memory) const;

  // The port's own file ("board-COM1.port"), held for this process alone
  // until the object goes or the process ends, however it ends: the system
  // lets go of it then (an advisory lock on POSIX, a file shared with no
  // one on Windows). nullptr when another process holds it; throws
  // std::system_error when it cannot be made or opened.
  std::unique_ptr<TSimOpenFile> HoldPort(const std::string& port) const;

  // The file's name in the folder, e.g. "board-COM1.flash".
  static std::string FileName(const std::string& port, TSimMemory memory);
  static std::string PortFileName(const std::string& port);

  struct TImpl;

private:
  std::unique_ptr<TImpl> Impl_;
};
