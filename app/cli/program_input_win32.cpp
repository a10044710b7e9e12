#include "app/cli/program_input_system.h"

#include "app/cli/utf8_path.h"
#include "engine/files/device_names.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

using namespace InputWords;

namespace {
std::string Reason(int error) { return std::generic_category().message(error); }

// Reads from the start to the end or one byte past the cap.
bool ReadAll(int fd, const TInputKind& kind, std::string& bytes) {
  bytes.clear();
  if (_lseeki64(fd, 0, SEEK_SET) != 0) return false;
  char buffer[65536];
  for (;;) {
    const std::size_t want = std::min(sizeof buffer, kind.MaxBytes + 1 - bytes.size());
    if (want == 0) return true;
    const int n = _read(fd, buffer, static_cast<unsigned>(want));
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool SameState(const struct _stat64& a, const struct _stat64& b) {
  return a.st_size == b.st_size && a.st_mtime == b.st_mtime;
}

// Read twice, the size and time looked at before and after: a rewrite that
// lands inside either reading makes the two differ.
TProgramInput ReadSettled(int fd, const std::string& name, const TInputKind& kind) {
  struct _stat64 before {
  }, after{};
  std::string first, second;
  if (_fstat64(fd, &before) != 0 || !ReadAll(fd, kind, first) || !ReadAll(fd, kind, second) ||
      _fstat64(fd, &after) != 0)
    return Refused("cannot read " + name + ": " + Reason(errno));
  if (!SameState(before, after) || first != second) return Refused(ChangedWhileRead(name));
  return Checked(name, std::move(first), kind);
}
}  // namespace

TProgramInput ReadNamedInput(const std::string& name, const TInputKind& kind) {
  // Opening COM1.hex opens the port COM1 (and moves its lines) before any
  // look at the handle could refuse it: such a name is never opened.
  if (IsWindowsDeviceName(name)) return Refused(NotAFile(name, "a device"));
  // A folder is refused by the open with no word of why.
  std::error_code ec;
  if (std::filesystem::is_directory(PathFromUtf8(name), ec)) return Refused(NotAFile(name, "a folder"));
  int fd = -1;
  errno = _wsopen_s(&fd, PathFromUtf8(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  if (errno == ENOENT) return Refused(name + ": File not found!");
  if (errno != 0) return Refused("cannot open " + name + ": " + Reason(errno));
  struct _stat64 info {};
  TProgramInput input;
  const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  if (_fstat64(fd, &info) != 0) input = Refused("cannot read " + name + ": " + Reason(errno));
  else if ((info.st_mode & _S_IFMT) == _S_IFDIR) input = Refused(NotAFile(name, "a folder"));
  else if (type != FILE_TYPE_DISK || (info.st_mode & _S_IFMT) != _S_IFREG) input = Refused(NotAFile(name, "a device"));
  else input = ReadSettled(fd, name, kind);
  _close(fd);
  return input;
}

TProgramInput ReadStandardInput(const std::atomic<bool>&, const TInputKind& kind) {
  _setmode(_fileno(stdin), _O_BINARY);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kind.MaxBytes) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  if (std::ferror(stdin)) return Refused("cannot read standard input");
  return Checked("standard input", std::move(bytes), kind);
}
