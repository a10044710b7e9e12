#include "ui/settings_file.h"

#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Config";
constexpr const char* kComPort = "ComPort";
constexpr const char* kSelect = "Select";
constexpr const char* kCpuProgFile = "CpuProgFile";

// Windows hands a profile string to a 2,048-byte buffer, terminator included.
constexpr std::size_t kMaxTextLength = 2047;

// ---- values -------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Windows drops one pair of matching quotes around a profile string, so a
// value that a Windows program wrote in quotes reads the same here.
std::string_view Unquote(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

std::optional<int> ParseHex(std::string_view digits)
{
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // A 32-bit pattern such as 0xFFFFFFFF stands for -1, as it would for a
    // 32-bit Windows program reading the same file.
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

std::optional<int> ParseDecimal(std::string_view s)
{
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    if (s.empty() || (plus && s.front() == '-')) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(std::string_view raw)
{
    std::string_view s = Trim(Unquote(Trim(raw)));
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
    return ParseDecimal(s);
}

int ReadInteger(const CSimpleIniA& ini, const char* key, int fallback)
{
    const char* raw = ini.GetValue(kSection, key, nullptr);
    if (raw == nullptr) return fallback;
    return ParseInteger(raw).value_or(fallback);
}

std::string ReadText(const CSimpleIniA& ini, const char* key)
{
    const char* raw = ini.GetValue(kSection, key, nullptr);
    if (raw == nullptr) return {};
    std::string_view text = Unquote(Trim(raw));
    return std::string(text.substr(0, kMaxTextLength));
}

// A line break inside a value would end the line early and could smuggle in
// keys or sections of its own; the value is written up to the first one.
std::string SingleLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

// ---- the file as text -----------------------------------------------------

std::string ErrorText(const std::error_code& ec) { return ec.message(); }

std::runtime_error FileError(const char* what, const fs::path& path, const std::string& reason)
{
    return std::runtime_error(std::string(what) + " settings file \"" + path.string() + "\": " + reason);
}

// Empty optional when the file cannot be read at all (missing, refused, or
// not a file).
std::optional<std::string> LoadText(const fs::path& path)
{
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

// CSimpleIniA compares section and key names without regard to case, as
// Windows profile lookups do.
void Configure(CSimpleIniA& ini)
{
    ini.SetUnicode(false);
    // With several keys of one name Windows takes the first; keeping them all
    // lets GetValue answer the same and keeps the others in the file.
    ini.SetMultiKey(true);
    ini.SetMultiLine(false);
    ini.SetQuotes(false);
    ini.SetSpaces(false);  // "Key=Value", as Windows writes it
}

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

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

bool IsCommentLine(std::string_view line)
{
    line = Trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The INI library ties each comment to the section or key below it, so
// comments after the last entry of a file have nothing to hold on to and would
// be lost. Returns them (LF line ends) so they can be put back at the end.
std::string TrailingComments(const std::string& original)
{
    const auto lines = Lines(original);
    std::size_t first = lines.size();
    while (first > 0 && (Trim(lines[first - 1]).empty() || IsCommentLine(lines[first - 1]))) --first;
    // A file of comments only: the library keeps those as the file's heading.
    if (first == 0) return {};
    while (first < lines.size() && !IsCommentLine(lines[first])) ++first;
    std::size_t last = lines.size();
    while (last > first && Trim(lines[last - 1]).empty()) --last;
    std::string block;
    for (std::size_t i = first; i < last; ++i) {
        block += lines[i];
        block += '\n';
    }
    return block;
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

std::string UpdatedText(const std::string& original, const TSettings& settings, const fs::path& path)
{
    CSimpleIniA ini;
    Configure(ini);
    if (ini.LoadData(original.data(), original.size()) < 0)
        throw FileError("Cannot read", path, "the contents are not readable as settings");
    // Replacing keeps a key where it stands; a missing key goes to the end of
    // the section, so new keys come in the order they are set here.
    const std::string text = SingleLine(settings.CpuProgFile);
    const std::string comPort = std::to_string(settings.ComPort);
    const std::string select = std::to_string(settings.Select);
    if (ini.SetValue(kSection, kComPort, comPort.c_str(), nullptr, true) < 0 ||
        ini.SetValue(kSection, kSelect, select.c_str(), nullptr, true) < 0 ||
        ini.SetValue(kSection, kCpuProgFile, text.c_str(), nullptr, true) < 0)
        throw FileError("Cannot write", path, "out of memory");
    std::string saved;
    if (ini.Save(saved, ini.IsUnicode()) < 0) throw FileError("Cannot write", path, "out of memory");
    saved = WithLineEnds(saved, false);
    const std::string tail = TrailingComments(original);
    if (!tail.empty() && !saved.ends_with(tail)) saved += tail;
    return WithLineEnds(saved, UsesCrLf(original));
}

// ---- replacing the file in one step ---------------------------------------

std::string RandomSuffix()
{
    std::random_device device;
    std::ostringstream out;
    out << std::hex << device() << device();
    return out.str();
}

// Creates a file that did not exist before ("x": exclusive), so two writers
// never share a temporary file.
std::pair<std::FILE*, fs::path> CreateUniqueFile(const fs::path& folder, const std::string& stem)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate = folder / ("." + stem + "." + RandomSuffix() + ".tmp");
        errno = 0;
        if (std::FILE* file = std::fopen(candidate.string().c_str(), "wbx")) return {file, candidate};
        if (errno != EEXIST) break;
    }
    return {nullptr, {}};
}

bool FlushToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0) return false;
#if !defined(_WIN32)
    return ::fsync(::fileno(file)) == 0;
#else
    return true;
#endif
}

void WriteFileAtomically(const fs::path& target, const std::string& data)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto [file, temp] = CreateUniqueFile(folder, target.filename().string());
    if (file == nullptr)
        throw FileError("Cannot write", target, std::generic_category().message(errno));
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size() && FlushToDisk(file);
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        throw FileError("Cannot write", target, std::generic_category().message(writeErrno));
    }
    // The replacement keeps the access rights the old file had.
    const auto oldStatus = fs::status(target, ec);
    if (!ec && fs::exists(oldStatus)) fs::permissions(temp, oldStatus.permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw FileError("Cannot write", target, ErrorText(ec));
    }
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

bool FolderIsWritable(const fs::path& folder)
{
    auto [file, probe] = CreateUniqueFile(folder.empty() ? fs::path(".") : folder, "write-probe");
    if (file == nullptr) return false;
    std::fclose(file);
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

}  // namespace

TSettingsFile::TSettingsFile(fs::path path) : path_(std::move(path)) {}

const fs::path& TSettingsFile::Path() const { return path_; }

TSettings TSettingsFile::Read() const
{
    TSettings settings;
    const auto text = LoadText(path_);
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
    std::error_code ec;
    std::string original;
    if (fs::exists(target, ec)) {
        // Never replace a file whose contents could not be kept.
        auto text = LoadText(target);
        if (!text) throw FileError("Cannot read", target, std::generic_category().message(errno));
        original = std::move(*text);
    }
    WriteFileAtomically(target, UpdatedText(original, settings, target));
}

fs::path TSettingsFile::Locate(const fs::path& programFile, const fs::path& userConfigDir)
{
    fs::path besideProgram = programFile;
    besideProgram.replace_extension(".ini");
    std::error_code ec;
    if (fs::exists(besideProgram, ec) || FolderIsWritable(besideProgram.parent_path())) return besideProgram;
    return userConfigDir / besideProgram.filename();
}
