#include "ui/settings_file.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"
#include "ui/profile_code_page.h"
#include "ui/profile_lines.h"
#include "ui/profile_values.h"

#include <SimpleIni.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Config";
constexpr const char* kComPort = "ComPort";
constexpr const char* kSelect = "Select";
constexpr const char* kCpuProgFile = "CpuProgFile";
constexpr const char* kFastLink = "FastLink";
constexpr const char* kKeepEeprom = "KeepEeprom";
constexpr const char* kFtdiLink = "FtdiLink";

std::runtime_error FileError(const char* what, const fs::path& path, const std::string& reason) {
  return std::runtime_error(std::string(what) + " settings file \"" + Utf8FromPath(path) + "\": " + reason);
}

// CSimpleIniA compares section and key names without regard to case, as
// Windows profile lookups do.
void Configure(CSimpleIniA& ini) {
  ini.SetUnicode(false);
  // With several keys of one name Windows takes the first; keeping them all
  // lets GetValue answer the same.
  ini.SetMultiKey(true);
  ini.SetMultiLine(false);
  ini.SetQuotes(false);
  ini.SetSpaces(false);  // "Key=Value", as Windows writes it
}

const char* RawValue(const CSimpleIniA& ini, const char* key) { return ini.GetValue(kSection, key, nullptr); }

int ReadInteger(const CSimpleIniA& ini, const char* key, int fallback) {
  const char* raw = RawValue(ini, key);
  if (raw == nullptr) return fallback;
  return ParseProfileInteger(raw).value_or(fallback);
}

// Only a 1 turns the fast link on; anything else leaves the default link.
bool ReadFlag(const CSimpleIniA& ini, const char* key) { return ReadInteger(ini, key, 0) == 1; }

std::string ReadText(const CSimpleIniA& ini, const char* key) {
  const char* raw = RawValue(ini, key);
  return raw == nullptr ? std::string() : ProfileText(raw).Text;
}

// A line break inside a value would end the line early and could smuggle in
// keys or sections of its own; the value is written up to the first one.
std::string SingleLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// ---- layout of the file ---------------------------------------------------

// A file keeps the line ends it has; a new one gets those of the system.
bool UsesCrLf(const std::string& text) {
  const auto lf = text.find('\n');
  if (lf == std::string::npos) return NewFileUsesCrLf();
  return lf > 0 && text[lf - 1] == '\r';
}

std::string WithLineEnds(const std::string& text, bool crlf) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && crlf) out += '\r';
    out += text[i];
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

bool IsBlankLine(std::string_view line) { return TrimBlanks(line).empty(); }

bool IsCommentLine(std::string_view line) {
  line = TrimBlanks(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The INI library ties each comment to the section or key below it, so
// comments after the last entry of a file have nothing to hold on to and would
// be lost. Returns them (LF line ends) so they can be put back at the end.
std::string TrailingComments(const std::string& original) {
  const auto lines = Lines(original);
  std::size_t first = lines.size();
  while (first > 0 && (IsBlankLine(lines[first - 1]) || IsCommentLine(lines[first - 1]))) --first;
  // A file of comments only: the library keeps those as the file's heading.
  if (first == 0) return {};
  while (first < lines.size() && !IsCommentLine(lines[first])) ++first;
  std::size_t last = lines.size();
  while (last > first && IsBlankLine(lines[last - 1])) --last;
  std::string block;
  for (std::size_t i = first; i < last; ++i) {
    block += lines[i];
    block += '\n';
  }
  return block;
}

// ---- writing ----------------------------------------------------------------

// A key and the bytes it is to hold.
struct TKeyBytes {
  const char* Key;
  std::string Bytes;
};

// A value that reads as the one to be written keeps the bytes it was read
// from: a Windows program's "0x1", its quotes or its code page text survive
// as long as the user leaves the value alone.
std::string IntegerBytes(const CSimpleIniA& ini, const char* key, int value, int fallback) {
  const char* raw = RawValue(ini, key);
  if (raw != nullptr && ReadInteger(ini, key, fallback) == value) return raw;
  return std::to_string(value);
}

std::string FlagBytes(const CSimpleIniA& ini, const char* key, bool on) {
  const char* raw = RawValue(ini, key);
  if (raw != nullptr && ReadFlag(ini, key) == on) return raw;
  return on ? "1" : "0";
}

// A changed text goes back in the encoding its old value was read in.
std::string TextBytes(const CSimpleIniA& ini, const char* key, const std::string& text) {
  const char* raw = RawValue(ini, key);
  if (raw == nullptr) return EncodeProfileText(text, NewValueEncoding());
  const TProfileText stored = ProfileText(raw);
  return stored.Text == text ? std::string(raw) : EncodeProfileText(text, stored.Encoding);
}

// The keys to write, in the order missing ones are added. The fast link and
// keep-EEPROM keys are written only where the file has them or where they
// are on, so files of earlier versions do not grow a key they never needed.
std::vector<TKeyBytes> KeysToWrite(const CSimpleIniA& ini, const TSettings& settings) {
  const TSettings defaults;
  std::vector<TKeyBytes> keys{
      {kComPort, IntegerBytes(ini, kComPort, settings.ComPort, defaults.ComPort)},
      {kSelect, IntegerBytes(ini, kSelect, settings.Select, defaults.Select)},
      {kCpuProgFile, TextBytes(ini, kCpuProgFile, SingleLine(settings.CpuProgFile))},
  };
  if (settings.FastLink || RawValue(ini, kFastLink) != nullptr)
    keys.push_back({kFastLink, FlagBytes(ini, kFastLink, settings.FastLink)});
  if (settings.KeepEeprom || RawValue(ini, kKeepEeprom) != nullptr)
    keys.push_back({kKeepEeprom, FlagBytes(ini, kKeepEeprom, settings.KeepEeprom)});
  if (settings.FtdiLink || RawValue(ini, kFtdiLink) != nullptr)
    keys.push_back({kFtdiLink, FlagBytes(ini, kFtdiLink, settings.FtdiLink)});
  return keys;
}

// When every key has its line, the new values go into those lines and every
// other byte of the file stays as it was: blank lines, comments, blanks
// around "=", line ends. Nothing when a key must be added.
std::optional<std::string> EditedInPlace(const std::string& original, const std::vector<TKeyBytes>& keys) {
  std::vector<std::pair<TValueSpot, const std::string*>> edits;
  for (const TKeyBytes& key : keys) {
    const auto spot = FindValue(original, kSection, key.Key);
    if (!spot) return std::nullopt;
    if (original.compare(spot->Offset, spot->Length, key.Bytes) != 0) edits.emplace_back(*spot, &key.Bytes);
  }
  // From the end of the file back, so that each edit leaves the places of
  // the ones still to come.
  std::ranges::sort(edits, [](const auto& a, const auto& b) { return a.first.Offset > b.first.Offset; });
  std::string edited = original;
  for (const auto& [spot, bytes] : edits) edited.replace(spot.Offset, spot.Length, *bytes);
  return edited;
}

void SetValues(CSimpleIniA& ini, const std::vector<TKeyBytes>& keys, const fs::path& path) {
  // Replacing keeps a key where it stands; a missing key goes to the end of
  // the section, so new keys come in the order they are set here.
  for (const TKeyBytes& key : keys)
    if (ini.SetValue(kSection, key.Key, key.Bytes.c_str(), nullptr, true) < 0)
      throw FileError("Cannot write", path, "out of memory");
}

std::string UpdatedText(const std::string& original, const TSettings& settings, const fs::path& path) {
  CSimpleIniA ini;
  Configure(ini);
  if (ini.LoadData(original.data(), original.size()) < 0) throw FileError("Cannot read", path, "out of memory");
  const std::vector<TKeyBytes> keys = KeysToWrite(ini, settings);
  if (auto edited = EditedInPlace(original, keys)) return std::move(*edited);
  SetValues(ini, keys, path);
  std::string saved;
  if (ini.Save(saved, ini.IsUnicode()) < 0) throw FileError("Cannot write", path, "out of memory");
  saved = WithLineEnds(saved, false);
  const std::string tail = TrailingComments(original);
  if (!tail.empty() && !saved.ends_with(tail)) saved += tail;
  return WithLineEnds(saved, UsesCrLf(original));
}

// Renaming over a symbolic link would replace the link itself; the file it
// points to is the one to update.
fs::path WriteTarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path : real;
}

// The contents to keep: none for a new file. A file that exists but cannot be
// read is never replaced, since its contents could not be kept.
std::string ContentsToKeep(const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(target, ec)) return {};
  auto text = ReadWholeFile(target);
  if (!text)
    throw FileError("Cannot read", target, fs::is_directory(target, ec) ? "it is a folder" : "it cannot be read");
  return std::move(*text);
}

// The folder of the user's settings may not exist before the first write.
void CreateFolderFor(const fs::path& target) {
  if (!target.has_parent_path()) return;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) throw std::system_error(ec);
}

}  // namespace

TSettingsFile::TSettingsFile(fs::path path) : path_(std::move(path)) {}

const fs::path& TSettingsFile::Path() const { return path_; }

TSettings TSettingsFile::Read() const {
  TSettings settings;
  const auto text = ReadWholeFile(path_);
  if (!text) return settings;
  CSimpleIniA ini;
  Configure(ini);
  if (ini.LoadData(text->data(), text->size()) < 0) return settings;
  settings.ComPort = ReadInteger(ini, kComPort, settings.ComPort);
  settings.Select = ReadInteger(ini, kSelect, settings.Select);
  settings.CpuProgFile = ReadText(ini, kCpuProgFile);
  settings.FastLink = ReadFlag(ini, kFastLink);
  settings.KeepEeprom = ReadFlag(ini, kKeepEeprom);
  settings.FtdiLink = ReadFlag(ini, kFtdiLink);
  return settings;
}

void TSettingsFile::Write(const TSettings& settings) const {
  const fs::path target = WriteTarget(path_);
  const std::string updated = UpdatedText(ContentsToKeep(target), settings, target);
  try {
    CreateFolderFor(target);
    ReplaceFile(target, updated);
  } catch (const std::system_error& error) {
    throw FileError("Cannot write", target, error.code().message());
  }
}

fs::path TSettingsFile::Locate(const fs::path& programFile, const fs::path& userConfigDir) {
  fs::path besideProgram = programFile;
  besideProgram.replace_extension(".ini");
  std::error_code ec;
  if (fs::exists(besideProgram, ec) || FolderAcceptsNewFiles(besideProgram.parent_path())) return besideProgram;
  return userConfigDir / besideProgram.filename();
}
