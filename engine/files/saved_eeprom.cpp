#include "engine/files/saved_eeprom.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace {
constexpr const char* Ending = ".eeprom.hex";
constexpr int MaxSameSecond = 1000;

// A port name may hold characters that a file name must not (/dev/ttyUSB0).
std::string PortTag(const std::string& port) {
  std::string tag;
  for (char c : port) tag += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return tag.empty() ? "port" : tag;
}

// 2026-12-13T12:34:56Z as 20261213T123456Z: no colons, which Windows
// refuses in a name, and still in the order that sorts by time.
std::string Stamp(const std::string& startedUtc) {
  std::string stamp;
  for (char c : startedUtc)
    if (c != '-' && c != ':') stamp += c;
  return stamp.empty() ? "00000000T000000Z" : stamp;
}

// A name that starts with '-' would be taken for an option where the
// write-back command names it.
std::string Prefix(const std::string& stem, const std::string& port) {
  const std::string prefix = stem + "." + PortTag(port) + ".";
  return prefix.front() == '-' ? "./" + prefix : prefix;
}

bool IsStamp(const std::string& text) {
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The stamp and the same-second number of a copy's name after its prefix,
// or nothing when the rest is not that of a copy.
bool ParseRest(const std::string& rest, std::string& stamp, int& number) {
  const std::size_t ending = std::string(Ending).size();
  if (rest.size() < ending || rest.compare(rest.size() - ending, ending, Ending) != 0) return false;
  const std::string middle = rest.substr(0, rest.size() - ending);
  stamp = middle.substr(0, 16);
  if (!IsStamp(stamp)) return false;
  number = 1;
  if (middle.size() == 16) return true;
  if (middle[16] != '-' || middle.size() == 17) return false;
  for (std::size_t i = 17; i < middle.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(middle[i]))) return false;
  number = std::stoi(middle.substr(17, 9));
  return true;
}
}  // namespace

std::string SaveEepromCopy(const std::string& stem, const std::string& port, const std::string& startedUtc,
                           const std::string& text) {
  const std::string base = Prefix(stem, port) + Stamp(startedUtc);
  for (int number = 1;; ++number) {
    const std::string name = base + (number > 1 ? "-" + std::to_string(number) : "") + Ending;
    try {
      WriteNewFile(PathFromUtf8(name), text);
      return name;
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::file_exists || number >= MaxSameSecond) throw;
    }
  }
}

std::vector<std::string> WaitingEepromCopies(const std::string& stem, const std::string& port) {
  const fs::path prefix = PathFromUtf8(Prefix(stem, port));
  const fs::path folder = prefix.parent_path().empty() ? fs::path(".") : prefix.parent_path();
  const std::string start = Utf8FromPath(prefix.filename());
  std::vector<std::tuple<std::string, int, std::string>> found;  // stamp, number, name
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    std::string stamp;
    int number = 0;
    if (name.compare(0, start.size(), start) != 0 || !ParseRest(name.substr(start.size()), stamp, number)) continue;
    found.emplace_back(stamp, number, Utf8FromPath(prefix.parent_path() / entry.path().filename()));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::string> names;
  for (const auto& copy : found) names.push_back(std::get<2>(copy));
  return names;
}

bool RemoveConfirmedCopy(const std::string& file) {
  std::error_code ec;
  return fs::remove(PathFromUtf8(file), ec) && !ec;
}
