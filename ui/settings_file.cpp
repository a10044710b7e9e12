#include "ui/settings_file.h"

#include "ui/atomic_file.h"
#include "ui/profile_values.h"

#include <SimpleIni.h>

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

std::runtime_error FileError(const char* what, const fs::path& path, const std::string& reason)
{
    return std::runtime_error(std::string(what) + " settings file \"" + path.string() + "\": " + reason);
}

// CSimpleIniA compares section and key names without regard to case, as
// Windows profile lookups do.
void Configure(CSimpleIniA& ini)
{
    ini.SetUnicode(false);
    // With several keys of one name Windows takes the first; keeping them all
    // lets GetValue answer the same.
    ini.SetMultiKey(true);
    ini.SetMultiLine(false);
    ini.SetQuotes(false);
    ini.SetSpaces(false);  // "Key=Value", as Windows writes it
}

int ReadInteger(const CSimpleIniA& ini, const char* key, int fallback)
{
    const char* raw = ini.GetValue(kSection, key, nullptr);
    if (raw == nullptr) return fallback;
    return ParseProfileInteger(raw).value_or(fallback);
}

std::string ReadText(const CSimpleIniA& ini, const char* key)
{
    const char* raw = ini.GetValue(kSection, key, nullptr);
    return raw == nullptr ? std::string() : ProfileText(raw);
}

// A line break inside a value would end the line early and could smuggle in
// keys or sections of its own; the value is written up to the first one.
std::string SingleLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// ---- layout of the file ---------------------------------------------------

// A file keeps the line ends it has; a new one gets those of the system.
bool UsesCrLf(const std::string& text)
{
    const auto lf = text.find('\n');
    if (lf == std::string::npos) {
#if defined(_WIN32)
        return true;
#else
        return false;
#endif
    }
    return lf > 0 && text[lf - 1] == '\r';
}

std::string WithLineEnds(const std::string& text, bool crlf)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && crlf) out += '\r';
        out += text[i];
    }
    return out;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Lines(std::string_view text)
{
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

bool IsCommentLine(std::string_view line)
{
    line = TrimBlanks(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The INI library ties each comment to the section or key below it, so
// comments after the last entry of a file have nothing to hold on to and would
// be lost. Returns them (LF line ends) so they can be put back at the end.
std::string TrailingComments(const std::string& original)
{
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

void SetValues(CSimpleIniA& ini, const TSettings& settings, const fs::path& path)
{
    // Replacing keeps a key where it stands; a missing key goes to the end of
    // the section, so new keys come in the order they are set here.
    const std::string comPort = std::to_string(settings.ComPort);
    const std::string select = std::to_string(settings.Select);
    const std::string text = SingleLine(settings.CpuProgFile);
    if (ini.SetValue(kSection, kComPort, comPort.c_str(), nullptr, true) < 0 ||
        ini.SetValue(kSection, kSelect, select.c_str(), nullptr, true) < 0 ||
        ini.SetValue(kSection, kCpuProgFile, text.c_str(), nullptr, true) < 0)
        throw FileError("Cannot write", path, "out of memory");
}

std::string UpdatedText(const std::string& original, const TSettings& settings, const fs::path& path)
{
    CSimpleIniA ini;
    Configure(ini);
    if (ini.LoadData(original.data(), original.size()) < 0) throw FileError("Cannot read", path, "out of memory");
    SetValues(ini, settings, path);
    std::string saved;
    if (ini.Save(saved, ini.IsUnicode()) < 0) throw FileError("Cannot write", path, "out of memory");
    saved = WithLineEnds(saved, false);
    const std::string tail = TrailingComments(original);
    if (!tail.empty() && !saved.ends_with(tail)) saved += tail;
    return WithLineEnds(saved, UsesCrLf(original));
}

// Renaming over a symbolic link would replace the link itself; the file it
// points to is the one to update.
fs::path WriteTarget(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    fs::path real = fs::weakly_canonical(path, ec);
    return ec ? path : real;
}

// The contents to keep: none for a new file. A file that exists but cannot be
// read is never replaced, since its contents could not be kept.
std::string ContentsToKeep(const fs::path& target)
{
    std::error_code ec;
    if (!fs::exists(target, ec)) return {};
    auto text = ReadWholeFile(target);
    if (!text) throw FileError("Cannot read", target, fs::is_directory(target, ec) ? "it is a folder" : "it cannot be read");
    return std::move(*text);
}

// The folder of the user's settings may not exist before the first write.
void CreateFolderFor(const fs::path& target)
{
    if (!target.has_parent_path()) return;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw std::system_error(ec);
}

}  // namespace

TSettingsFile::TSettingsFile(fs::path path) : path_(std::move(path)) {}

const fs::path& TSettingsFile::Path() const { return path_; }

TSettings TSettingsFile::Read() const
{
    TSettings settings;
    const auto text = ReadWholeFile(path_);
    if (!text) return settings;
    CSimpleIniA ini;
    Configure(ini);
    if (ini.LoadData(text->data(), text->size()) < 0) return settings;
    settings.ComPort = ReadInteger(ini, kComPort, settings.ComPort);
    settings.Select = ReadInteger(ini, kSelect, settings.Select);
    settings.CpuProgFile = ReadText(ini, kCpuProgFile);
    return settings;
}

void TSettingsFile::Write(const TSettings& settings) const
{
    const fs::path target = WriteTarget(path_);
    const std::string updated = UpdatedText(ContentsToKeep(target), settings, target);
    try {
        CreateFolderFor(target);
        ReplaceFile(target, updated);
    } catch (const std::system_error& error) {
        throw FileError("Cannot write", target, error.code().message());
    }
}

fs::path TSettingsFile::Locate(const fs::path& programFile, const fs::path& userConfigDir)
{
    fs::path besideProgram = programFile;
    besideProgram.replace_extension(".ini");
    std::error_code ec;
    if (fs::exists(besideProgram, ec) || FolderAcceptsNewFiles(besideProgram.parent_path())) return besideProgram;
    return userConfigDir / besideProgram.filename();
}
