#include "tests/cli/cli_process.h"

#include "tests/support/hex_text.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using TClock = std::chrono::steady_clock;

void SetWidth(int fd, int columns) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(fd, TIOCSWINSZ, &size);
}

// Reads what one descriptor has; false once it is at its end.
bool Drain(int& fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  // A pseudo-terminal whose other side closed reads EIO rather than 0.
  close(fd);
  fd = -1;
  return false;
}
}  // namespace

TCliProcess::TCliProcess(const std::vector<std::string>& args, const std::filesystem::path& folder, TOutput output,
                         int columns, const std::filesystem::path& outputFile)
    : Folder_(folder) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (output == TOutput::Terminal) {
    if (openpty(&out[0], &out[1], nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
    SetWidth(out[0], columns);
  } else if (pipe(out) != 0) {
    throw std::runtime_error("no pipe");
  }
  int in[2] = {-1, -1};
  if (pipe(err) != 0 || pipe(in) != 0) throw std::runtime_error("no pipe");

  std::vector<std::string> words{KARVEN_CLI_PROGRAM, (folder / "sim-report.txt").string(), "--sim"};
  words.insert(words.end(), args.begin(), args.end());
  // The child's temporary files, and anything it would put in a home, stay
  // in the test's folder.
  std::vector<std::string> environment{"TMPDIR=" + folder.string(), "HOME=" + folder.string(),
                                       "XDG_CONFIG_HOME=" + (folder / ".config").string(),
                                       "XDG_DATA_HOME=" + (folder / ".local/share").string()};

  Pid_ = fork();
  if (Pid_ < 0) throw std::runtime_error("fork failed");
  if (Pid_ == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    if (output == TOutput::File) {
      const int file = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0) _exit(126);
      dup2(file, STDOUT_FILENO);
      close(file);
    }
    dup2(err[1], STDERR_FILENO);
    dup2(in[0], STDIN_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) close(fd);
    if (output == TOutput::Closed) close(STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment) putenv(variable.data());
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Also here, so that a signal to the group cannot come before the child's
  // own call.
  setpgid(Pid_, Pid_);
  close(out[1]);
  close(err[1]);
  close(in[0]);
  Out_ = out[0];
  Err_ = err[0];
  In_ = in[1];
  // A child that stops reading must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

TCliProcess::~TCliProcess() {
  if (!Reaped_ && Pid_ > 0) {
    kill(-Pid_, SIGKILL);
    waitpid(Pid_, nullptr, 0);
  }
  for (int fd : {Out_, Err_, In_})
    if (fd >= 0) close(fd);
}

void TCliProcess::Pump(std::chrono::milliseconds limit) {
  pollfd fds[2] = {{Out_, POLLIN, 0}, {Err_, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(limit.count())) <= 0) return;
  if (Out_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) Drain(Out_, Output_);
  if (Err_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) Drain(Err_, Errors_);
}

bool TCliProcess::ReadOutputUntil(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = TClock::now() + limit;
  while (Output_.find(text) == std::string::npos) {
    if (Out_ < 0 || TClock::now() >= deadline) return false;
    Pump(std::chrono::milliseconds(50));
  }
  return true;
}

void TCliProcess::CloseOutput() {
  if (Out_ >= 0) close(Out_);
  Out_ = -1;
}

void TCliProcess::GiveInput(const std::string& text) {
  for (std::size_t at = 0; In_ >= 0 && at < text.size();) {
    const ssize_t n = write(In_, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  if (In_ >= 0) close(In_);
  In_ = -1;
}

void TCliProcess::Signal(int signal) const { kill(Pid_, signal); }
void TCliProcess::SignalGroup(int signal) const { kill(-Pid_, signal); }

TChildStatus TCliProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = TClock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(Pid_, &status, WNOHANG);
    if (done == Pid_) break;
    if (TClock::now() >= deadline) {
      kill(-Pid_, SIGKILL);
      waitpid(Pid_, nullptr, 0);
      Reaped_ = true;
      return {};
    }
    if (Out_ < 0 && Err_ < 0) usleep(20'000);
    else Pump(std::chrono::milliseconds(20));
  }
  Reaped_ = true;
  // What the child wrote last is still in the pipes.
  const auto drained = TClock::now() + std::chrono::seconds(5);
  while ((Err_ >= 0 || Out_ >= 0) && TClock::now() < drained) Pump(std::chrono::milliseconds(100));
  TChildStatus result;
  if (WIFEXITED(status)) {
    result.Exited = true;
    result.Code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
  }
  return result;
}

std::string TCliProcess::Report() const {
  std::ifstream in(Folder_ / "sim-report.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ProgramText(int words) {
  std::string text;
  for (int at = 0; at < 2 * words; at += 16) {
    std::vector<std::uint8_t> bytes;
    for (int i = at; i < std::min(at + 16, 2 * words); ++i) bytes.push_back(static_cast<std::uint8_t>(i % 251));
    text += HexData(static_cast<std::uint16_t>(at), bytes);
  }
  return text + HexEnd();
}
