#include "app/cli/program_input.h"

#include "app/cli/utf8_path.h"
#include "engine/files/program_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
using TStatus = TProgramInput::TStatus;

TProgramInput Refused(std::string why) { return {TStatus::Refused, nullptr, std::move(why)}; }

std::string NotAFile(const std::string& name, const char* kind) {
  return name + " is " + kind + ", not a regular file: give a file, or - with the file on standard input";
}

TProgramInput Checked(const std::string& name, std::string bytes) {
  if (bytes.size() > MaxProgramFileBytes) return Refused(name + " is larger than 8 MiB: no program for these controllers");
  return {TStatus::Read, std::make_shared<const std::string>(std::move(bytes)), {}};
}

#ifdef _WIN32

TProgramInput ReadStdin(const std::atomic<bool>&) {
  _setmode(_fileno(stdin), _O_BINARY);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= MaxProgramFileBytes) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  if (std::ferror(stdin)) return Refused("cannot read standard input");
  return Checked("standard input", std::move(bytes));
}

TProgramInput ReadNamed(const std::string& name) {
  const std::filesystem::path path = PathFromUtf8(name);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return Refused(name + ": File not found!");
  if (status.type() == std::filesystem::file_type::directory) return Refused(NotAFile(name, "a folder"));
  if (status.type() != std::filesystem::file_type::regular) return Refused(NotAFile(name, "a device"));
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refused("cannot read " + name);
  std::string bytes(MaxProgramFileBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return Refused("cannot read " + name);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return Checked(name, std::move(bytes));
}

#else

std::string SystemReason(int error) { return std::strerror(error); }

// Reads to the end or one byte past the cap. With `stop`, waits for data in
// short rounds so that a stop request is seen while nothing comes.
TProgramInput ReadAll(int fd, const std::string& name, const std::atomic<bool>* stop) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    if (stop) {
      pollfd ready{fd, POLLIN, 0};
      if (stop->load()) return {TStatus::Stopped, nullptr, {}};
      // Nothing yet, or a signal came: look at the stop request again.
      if (poll(&ready, 1, 100) <= 0) continue;
    }
    const std::size_t want = std::min(sizeof buffer, MaxProgramFileBytes + 1 - bytes.size());
    if (want == 0) break;
    const ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused("cannot read " + name + ": " + SystemReason(errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return Checked(name, std::move(bytes));
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

TProgramInput ReadNamed(const std::string& name) {
  // Without O_NONBLOCK, opening a FIFO that no program writes to would wait
  // for ever; the kind is known from the open file, so it cannot change
  // between the look and the read.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return Refused(name + ": File not found!");
    return Refused("cannot open " + name + ": " + SystemReason(errno));
  }
  struct stat info {};
  TProgramInput input;
  if (fstat(fd, &info) != 0) input = Refused("cannot read " + name + ": " + SystemReason(errno));
  else if (!S_ISREG(info.st_mode)) input = Refused(NotAFile(name, KindOf(info.st_mode)));
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) input = Refused("cannot read " + name + ": " + SystemReason(errno));
  else input = ReadAll(fd, name, nullptr);
  close(fd);
  return input;
}

TProgramInput ReadStdin(const std::atomic<bool>& stop) { return ReadAll(STDIN_FILENO, "standard input", &stop); }

#endif
}  // namespace

TProgramInput ReadProgramInput(const std::string& utf8Name, const std::atomic<bool>& stop) {
  return IsStdStream(utf8Name) ? ReadStdin(stop) : ReadNamed(utf8Name);
}
