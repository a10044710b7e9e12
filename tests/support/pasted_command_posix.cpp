#include "tests/support/pasted_command.h"

#include "tests/support/temp_folder.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Each argument ended by a NUL byte, so that any byte but NUL comes back.
constexpr const char* StandIn = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$KARVEN_ARGUMENTS\"\n";

std::vector<std::string> Split(const std::string& recorded) {
  std::vector<std::string> words;
  for (std::size_t at = 0, end; (end = recorded.find('\0', at)) != std::string::npos; at = end + 1)
    words.push_back(recorded.substr(at, end - at));
  return words;
}
}  // namespace

std::optional<TPastedCommand> PasteIntoShell(const std::string& command, const std::string& program) {
  TTempFolder folder;
  const fs::path bin = folder / "bin";
  const fs::path work = folder / "work";
  fs::create_directories(work);
  fs::permissions(folder.Put("bin/" + program, StandIn), fs::perms::owner_all);
  const fs::path recorded = folder / "arguments";
  // Made before the fork: the child of a process with threads only calls
  // what takes no lock. The shell gets nothing else of this environment.
  std::string path = "PATH=" + bin.string() + ":/usr/bin:/bin";
  std::string arguments = "KARVEN_ARGUMENTS=" + recorded.string();
  char* const environment[] = {path.data(), arguments.data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(work.c_str()) != 0) _exit(126);
    execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr), environment);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
  TPastedCommand pasted;
  pasted.Ran = fs::exists(recorded);
  pasted.Arguments = Split(TTempFolder::Contents(recorded));
  for (const fs::directory_entry& entry : fs::directory_iterator(work))
    pasted.Made.push_back(entry.path().filename().string());
  return pasted;
}
