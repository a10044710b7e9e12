#include "app/cli/sim_flash_store_system.h"

#include "engine/files/utf8_path.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {
std::system_error SystemError(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}

// A descriptor that is closed at the end of its scope.
class TDescriptor {
public:
  explicit TDescriptor(int fd) : Fd_(fd) {}
  ~TDescriptor() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return Fd_; }

private:
  int Fd_;
};

std::string TemporaryName(const std::string& name) {
  std::random_device device;
  std::ostringstream out;
  out << "." << name << "." << std::hex << device() << device() << ".tmp";
  return out.str();
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0;
}

// A file of the folder open for writing; the descriptor carries the lock
// of a held port's file, which the system drops with the descriptor, also
// when the process is killed.
class TPosixOpenFile final : public TSimOpenFile {
public:
  TPosixOpenFile(int fd, std::filesystem::path path) : Fd_(fd), Path_(std::move(path)) {}

  int Fd() const { return Fd_.Get(); }

  void WriteAt(std::size_t offset, std::string_view bytes) const override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(Fd_.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw SystemError("cannot write \"" + Utf8FromPath(Path_) + "\"");
      done += static_cast<std::size_t>(n);
    }
  }

private:
  TDescriptor Fd_;
  std::filesystem::path Path_;
};

// The folder as it was opened and checked: every file is reached through
// its descriptor, never through its name again.
struct TOpenFolder final : TSimFlashFolder::TImpl {
  explicit TOpenFolder(int fd) : Fd(fd) {}
  TDescriptor Fd;

  // A descriptor of a plain file of the folder, never reached through a link.
  int OpenPlain(const std::string& name, int flags) const {
    const int fd = ::openat(Fd.Get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ELOOP) throw SimRefusal(std::errc::too_many_symbolic_link_levels, Path / name, "is a link");
    if (fd < 0) throw SystemError("cannot open \"" + Utf8FromPath(Path / name) + "\"");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      throw SimRefusal(std::errc::invalid_argument, Path / name, "is not a plain file");
    }
    return fd;
  }

  std::unique_ptr<TSimOpenFile> OpenInPlace(const std::string& name) const override {
    return std::make_unique<TPosixOpenFile>(OpenPlain(name, O_WRONLY), Path / name);
  }

  std::unique_ptr<TSimOpenFile> TakeAlone(const std::string& name) const override {
    auto file = std::make_unique<TPosixOpenFile>(OpenPlain(name, O_RDWR | O_CREAT), Path / name);
    int locked = -1;
    do locked = ::flock(file->Fd(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) return file;
    if (errno == EWOULDBLOCK) return nullptr;
    throw SystemError("cannot hold \"" + Utf8FromPath(Path / name) + "\"");
  }

  std::optional<std::string> Read(const std::string& name) const override {
    const TDescriptor file(::openat(Fd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0 && errno == ENOENT) return std::nullopt;
    if (file.Get() < 0 && errno == ELOOP)
      throw SimRefusal(std::errc::too_many_symbolic_link_levels, Path / name, "is a link");
    if (file.Get() < 0) throw SystemError("cannot open \"" + Utf8FromPath(Path / name) + "\"");
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
      throw SimRefusal(std::errc::invalid_argument, Path / name, "is not a plain file");
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw SimRefusal(std::errc::io_error, Path / name, "cannot be read");
      if (n == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void Replace(const std::string& name, const std::string& bytes) const override {
    struct stat info {};
    if (::fstatat(Fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
      throw SimRefusal(std::errc::invalid_argument, Path / name, "is not a plain file; it is not replaced");
    const std::string temporary = TemporaryName(name);
    const int fd = ::openat(Fd.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw SystemError("cannot write in \"" + Utf8FromPath(Path) + "\"");
    const bool written = WriteAll(fd, bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::renameat(Fd.Get(), temporary.c_str(), Fd.Get(), name.c_str()) != 0) {
      const int error = !written ? writeError : errno;
      ::unlinkat(Fd.Get(), temporary.c_str(), 0);
      throw std::system_error(error, std::generic_category(), "cannot write \"" + Utf8FromPath(Path / name) + "\"");
    }
  }
};
}  // namespace

// Under a shared /tmp another user may have made the name first, as a link
// or as a folder of theirs, to have this user's flash written where they
// choose: only a folder that this user owns and nobody else may enter is
// used, and the checks are made on the opened folder itself.
std::unique_ptr<TSimFlashFolder::TImpl> OpenSimFolder(const fs::path& base) {
  const std::string name = "karven-cli-sim-" + std::to_string(::getuid());
  const fs::path path = base / name;
  const TDescriptor baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (baseFd.Get() < 0) throw SystemError("cannot use \"" + Utf8FromPath(base) + "\"");
  if (::mkdirat(baseFd.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
    throw SystemError("cannot make \"" + Utf8FromPath(path) + "\"");
  const int fd = ::openat(baseFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) throw SimRefusal(std::errc::too_many_symbolic_link_levels, path, "is a link");
  if (fd < 0 && errno == ENOTDIR) throw SimRefusal(std::errc::not_a_directory, path, "is not a folder");
  if (fd < 0) throw SystemError("cannot use \"" + Utf8FromPath(path) + "\"");
  auto folder = std::make_unique<TOpenFolder>(fd);
  folder->Path = path;
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw SystemError("cannot use \"" + Utf8FromPath(path) + "\"");
  if (info.st_uid != ::getuid()) throw SimRefusal(std::errc::permission_denied, path, "belongs to another user");
  if ((info.st_mode & 077) != 0) throw SimRefusal(std::errc::permission_denied, path, "is open to other users");
  return folder;
}
