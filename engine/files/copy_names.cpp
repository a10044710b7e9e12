#include "engine/files/copy_names.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"

#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr int MaxSameSecond = 1000;
constexpr std::size_t StampLength = 16;

// 2026-12-13T12:34:56Z as 20261213T123456Z: no colons, which Windows
// refuses in a name, and still in the order that sorts by time.
std::string Stamp(const std::string& startedUtc) {
  std::string stamp;
  for (char c : startedUtc)
    if (c != '-' && c != ':') stamp += c;
  return stamp.empty() ? "00000000T000000Z" : stamp;
}

bool IsStamp(const std::string& text) {
  if (text.size() != StampLength || text[8] != 'T' || text[15] != 'Z') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The stamp and number of a name that `rest` ends (after `<base>`), when it
// is `<stamp>[-n]<ending>`; false when it is not such a name.
bool StampOf(const std::string& rest, const std::string& ending, std::string& stamp, int& number) {
  if (rest.size() < ending.size() || rest.compare(rest.size() - ending.size(), ending.size(), ending) != 0)
    return false;
  const std::string middle = rest.substr(0, rest.size() - ending.size());
  stamp = middle.substr(0, StampLength);
  if (!IsStamp(stamp)) return false;
  number = 1;
  if (middle.size() == StampLength) return true;
  if (middle[StampLength] != '-' || middle.size() == StampLength + 1) return false;
  for (std::size_t i = StampLength + 1; i < middle.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(middle[i]))) return false;
  number = std::stoi(middle.substr(StampLength + 1, 9));
  return true;
}
}  // namespace

std::string PortTag(const std::string& port) {
  std::string tag;
  for (char c : port) tag += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return tag.empty() ? "port" : tag;
}

std::string WriteStampedFile(const std::string& base, const std::string& startedUtc, const std::string& ending,
                             const std::string& text) {
  const std::string stamped = base + Stamp(startedUtc);
  for (int number = 1;; ++number) {
    const std::string name = stamped + (number > 1 ? "-" + std::to_string(number) : "") + ending;
    try {
      WriteNewFile(PathFromUtf8(name), text);
      return name;
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::file_exists || number >= MaxSameSecond) throw;
    }
  }
}

std::vector<fs::path> StampedFiles(const fs::path& folder, const std::string& start, const std::string& ending) {
  std::error_code missing;
  if (!fs::exists(folder, missing) && !missing) return {};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    std::string stamp;
    int number = 0;
    if (name.compare(0, start.size(), start) == 0 && StampOf(name.substr(start.size()), ending, stamp, number))
      files.push_back(entry.path().filename());
  }
  return files;
}

std::tuple<std::string, int> CopyTime(const std::string& name) {
  // The stamp follows the last dot before the ending; no stamp holds one.
  static const std::string ending = ".eeprom.hex";
  const std::size_t end = name.size() >= ending.size() ? name.size() - ending.size() : 0;
  const std::size_t dot = name.rfind('.', end == 0 ? 0 : end - 1);
  std::string stamp;
  int number = 0;
  if (dot == std::string::npos || !StampOf(name.substr(dot + 1), ending, stamp, number)) return {};
  return {stamp, number};
}
