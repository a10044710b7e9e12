#include "engine/files/atomic_file.h"

#include "engine/files/device_names.h"
#include "engine/files/file_descriptor.h"
#include "engine/files/utf8_path.h"

#include <cerrno>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
namespace fd_ = FileDescriptor;

namespace {

std::string RandomSuffix() {
  std::random_device device;
  std::ostringstream out;
  out << std::hex << device() << device();
  return out.str();
}

std::system_error LastError() { return std::system_error(errno, std::generic_category()); }

// A unit that continues a character: a UTF-8 continuation byte, or the
// second half of a UTF-16 surrogate pair. One of the two is not used on
// each system.
[[maybe_unused]] bool InsideCharacter(char unit) { return (static_cast<unsigned char>(unit) & 0xC0) == 0x80; }
[[maybe_unused]] bool InsideCharacter(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The stem of a temporary name, cut so that the whole temporary name stays
// within the system's limit for one part of a path: a target named near
// the limit must not fail only once its bytes are ready. The cut falls
// between two characters, never inside one.
fs::path::string_type TemporaryStem(const fs::path& stem, std::size_t room) {
  fs::path::string_type units = stem.native();
  if (units.size() <= room) return units;
  std::size_t cut = room;
  while (cut > 0 && InsideCharacter(units[cut])) --cut;
  units.resize(cut);
  return units;
}

// A new file of its own, so two writers never share a temporary file.
std::pair<int, fs::path> CreateUniqueFile(const fs::path& folder, const fs::path& stem) {
  const fs::path where = folder.empty() ? fs::path(".") : folder;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string suffix = "." + RandomSuffix() + ".tmp";
    const std::size_t room = fd_::MaxNameUnits - 1 - suffix.size();
    fs::path name = ".";
    name += TemporaryStem(stem, room);
    name += suffix;
    const fs::path candidate = where / name;
    const int fd = fd_::CreateExclusive(candidate);
    if (fd >= 0) return {fd, candidate};
    if (errno != EEXIST) break;
  }
  return {-1, {}};
}

bool WriteEverything(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = fd_::WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void WriteAll(int fd, const std::string& bytes) {
  const bool written = WriteEverything(fd, bytes) && fd_::FlushToDisk(fd);
  const std::system_error writeError = LastError();
  const bool closed = CloseDescriptor(fd) == 0;
  const std::system_error closeError = LastError();
  if (!written) throw writeError;
  if (!closed) throw closeError;
}

void TakeRightsOf(const fs::path& target, const fs::path& temp) {
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (!ec && fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
}

void RefuseAnythingButAFile(const fs::path& target) {
  std::error_code ec;
  (void)fs::symlink_status(target, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) throw std::system_error(ec);
  if (const std::string refusal = ReplaceRefusal(target); !refusal.empty())
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), refusal);
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

// Only a regular file, or nothing at all, may be replaced: renaming over a
// device node, a pipe or a link would swap the system's object (or the link
// itself) for a plain file. A name that Windows takes for a device is
// refused before the system is asked anything about it.
std::string ReplaceRefusal(const fs::path& target) {
  if (std::string device = DeviceNameRefusal(target); !device.empty()) return device;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  if (ec || !fs::exists(status) || fs::is_regular_file(status)) return {};
  const char* what = fs::is_symlink(status)     ? "a symbolic link"
                     : fs::is_directory(status) ? "a folder"
                                                : "a device or pipe";
  return "\"" + Utf8FromPath(target) + "\" is " + what + ", not a regular file; it is not replaced";
}

int CreateNewFile(const fs::path& path) {
  // On Windows even the exclusive create of COM1.log opens the port.
  if (IsWindowsDeviceName(Utf8FromPath(path))) {
    errno = EINVAL;
    return -1;
  }
  return fd_::CreateExclusive(path);
}

int CloseDescriptor(int descriptor) { return fd_::Close(descriptor); }

std::optional<std::string> ReadWholeFile(const fs::path& path, TLinks links) {
  if (fd_::LinkRefusedByName(path, links)) return std::nullopt;
  const int fd = fd_::OpenForReading(path, links);
  if (fd < 0) return std::nullopt;
  std::string text;
  bool failed = !fd_::IsRegular(fd);
  char buffer[4096];
  while (!failed) {
    const long got = fd_::ReadSome(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  CloseDescriptor(fd);
  if (failed) return std::nullopt;
  return text;
}

void ReplaceFile(const fs::path& target, const std::string& bytes) {
  RefuseAnythingButAFile(target);
  auto [fd, temp] = CreateUniqueFile(target.parent_path(), target.filename());
  if (fd < 0) throw LastError();
  try {
    WriteAll(fd, bytes);
    TakeRightsOf(target, temp);
    // Once more just before the rename: something may have been put
    // under the name while the bytes were written.
    RefuseAnythingButAFile(target);
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) throw std::system_error(ec);
  } catch (...) {
    RemoveQuietly(temp);
    throw;
  }
}

void WriteNewFile(const fs::path& target, const std::string& bytes) {
  const int fd = CreateNewFile(target);
  if (fd < 0) throw LastError();
  try {
    WriteAll(fd, bytes);
  } catch (...) {
    RemoveQuietly(target);
    throw;
  }
}

bool FolderAcceptsNewFiles(const fs::path& folder) {
  auto [fd, probe] = CreateUniqueFile(folder, "write-probe");
  if (fd < 0) return false;
  CloseDescriptor(fd);
  RemoveQuietly(probe);
  return true;
}
