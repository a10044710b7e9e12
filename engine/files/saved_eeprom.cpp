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
  std::vector<std::string> names;
  for (const fs::path& file : StampedFiles(folder, Utf8FromPath(prefix.filename()), Ending))
    names.push_back(Utf8FromPath(prefix.parent_path() / file));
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

bool CopyFolderIsThere(const std::string& file) {
  std::error_code ec;
  return fs::is_directory(PathFromUtf8(file).parent_path(), ec);
}

bool RemoveConfirmedCopy(const std::string& file) {
  std::error_code ec;
  return fs::remove(PathFromUtf8(file), ec) && !ec;
}
