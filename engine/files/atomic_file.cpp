#include "engine/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string RandomSuffix()
{
    std::random_device device;
    std::ostringstream out;
    out << std::hex << device() << device();
    return out.str();
}

std::system_error LastError() { return std::system_error(errno, std::generic_category()); }

// Creates a file that did not exist before ("x": exclusive), so two writers
// never share a temporary file.
std::pair<std::FILE*, fs::path> CreateUniqueFile(const fs::path& folder, const std::string& stem)
{
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate = where / ("." + stem + "." + RandomSuffix() + ".tmp");
        errno = 0;
        if (std::FILE* file = std::fopen(candidate.string().c_str(), "wbx")) return {file, candidate};
        if (errno != EEXIST) break;
    }
    return {nullptr, {}};
}

// The data must be on the disk before the rename makes it the file.
bool FlushToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0) return false;
#if !defined(_WIN32)
    return ::fsync(::fileno(file)) == 0;
#else
    return true;
#endif
}

void WriteAll(std::FILE* file, const fs::path& temp, const std::string& bytes)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && FlushToDisk(file);
    const std::system_error writeError = LastError();
    const bool closed = std::fclose(file) == 0;
    const std::system_error closeError = LastError();
    if (written && closed) return;
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw written ? closeError : writeError;
}

void TakeRightsOf(const fs::path& target, const fs::path& temp)
{
    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (!ec && fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path)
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

void ReplaceFile(const fs::path& target, const std::string& bytes)
{
    auto [file, temp] = CreateUniqueFile(target.parent_path(), target.filename().string());
    if (file == nullptr) throw LastError();
    WriteAll(file, temp, bytes);
    TakeRightsOf(target, temp);
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::system_error(ec);
    }
}

bool FolderAcceptsNewFiles(const fs::path& folder)
{
    auto [file, probe] = CreateUniqueFile(folder, "write-probe");
    if (file == nullptr) return false;
    std::fclose(file);
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}
