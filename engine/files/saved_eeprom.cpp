#include "engine/files/saved_eeprom.h"

#include "engine/files/copy_names.h"
#include "engine/files/utf8_path.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* Ending = ".eeprom.hex";

// A name that starts with '-' would be taken for an option where the
// write-back command names it.
std::string Prefix(const std::string& stem, const std::string& port) {
  const std::string prefix = stem + "." + PortTag(port) + ".";
  return prefix.front() == '-' ? "./" + prefix : prefix;
}
}  // namespace

std::string SaveEepromCopy(const std::string& stem, const std::string& port, const std::string& startedUtc,
                           const std::string& text) {
  return WriteStampedFile(Prefix(stem, port), startedUtc, Ending, text);
}

std::vector<std::string> WaitingEepromCopies(const std::string& stem, const std::string& port) {
  const fs::path prefix = PathFromUtf8(Prefix(stem, port));
  const fs::path folder = prefix.parent_path().empty() ? fs::path(".") : prefix.parent_path();
  // A folder that is not there holds no copy; one that cannot be listed
  // may hold any.
  std::error_code missing;
  if (!fs::exists(folder, missing) && !missing) return {};
  const std::string start = Utf8FromPath(prefix.filename());
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    std::string stamp;
    int number = 0;
    if (name.compare(0, start.size(), start) != 0 || !StampOf(name.substr(start.size()), Ending, stamp, number))
      continue;
    names.push_back(Utf8FromPath(prefix.parent_path() / entry.path().filename()));
  }
  NewestFirst(names);
  return names;
}

void NewestFirst(std::vector<std::string>& copies) {
  std::stable_sort(copies.begin(), copies.end(),
                   [](const std::string& a, const std::string& b) { return CopyTime(a) > CopyTime(b); });
}

bool CopyIsGone(const std::string& file) {
  std::error_code ec;
  return fs::symlink_status(PathFromUtf8(file), ec).type() == fs::file_type::not_found;
}

bool RemoveConfirmedCopy(const std::string& file) {
  std::error_code ec;
  return fs::remove(PathFromUtf8(file), ec) && !ec;
}
