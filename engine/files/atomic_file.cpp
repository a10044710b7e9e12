#include "engine/files/atomic_file.h"

#include "engine/files/utf8_path.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The few descriptor calls, in the form each system names them.
#if defined(_WIN32)
int OpenForReading(const fs::path& path, TLinks)
{
    int fd = -1;
    errno = _wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    return errno == 0 ? fd : -1;
}
long ReadSome(int fd, char* buffer, std::size_t count) { return _read(fd, buffer, static_cast<unsigned>(count)); }
long WriteSome(int fd, const char* data, std::size_t count) { return _write(fd, data, static_cast<unsigned>(count)); }
bool FlushToDisk(int fd) { return _commit(fd) == 0; }
bool IsRegular(int fd)
{
    struct _stat64 info {};
    return _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}
#else
int OpenForReading(const fs::path& path, TLinks links)
{
    // Not blocking: a pipe with no writer would otherwise hold the open for
    // ever before the check below refuses it.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == TLinks::Refuse ? O_NOFOLLOW : 0);
    return ::open(path.c_str(), flags);
}
long ReadSome(int fd, char* buffer, std::size_t count) { return ::read(fd, buffer, count); }
long WriteSome(int fd, const char* data, std::size_t count) { return ::write(fd, data, count); }
// The data must be on the disk before the rename makes it the file.
bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }
bool IsRegular(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}
#endif

std::string RandomSuffix()
{
    std::random_device device;
    std::ostringstream out;
    out << std::hex << device() << device();
    return out.str();
}

std::system_error LastError() { return std::system_error(errno, std::generic_category()); }

// A new file of its own, so two writers never share a temporary file.
std::pair<int, fs::path> CreateUniqueFile(const fs::path& folder, const fs::path& stem)
{
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path name = ".";
        name += stem;
        name += "." + RandomSuffix() + ".tmp";
        const fs::path candidate = where / name;
        const int fd = CreateNewFile(candidate);
        if (fd >= 0) return {fd, candidate};
        if (errno != EEXIST) break;
    }
    return {-1, {}};
}

bool WriteEverything(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void WriteAll(int fd, const std::string& bytes)
{
    const bool written = WriteEverything(fd, bytes) && FlushToDisk(fd);
    const std::system_error writeError = LastError();
    const bool closed = CloseDescriptor(fd) == 0;
    const std::system_error closeError = LastError();
    if (!written) throw writeError;
    if (!closed) throw closeError;
}

void TakeRightsOf(const fs::path& target, const fs::path& temp)
{
    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (!ec && fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
}

void RefuseAnythingButAFile(const fs::path& target)
{
    std::error_code ec;
    (void)fs::symlink_status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw std::system_error(ec);
    if (const std::string refusal = ReplaceRefusal(target); !refusal.empty())
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), refusal);
}

void RemoveQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

// Only a regular file, or nothing at all, may be replaced: renaming over a
// device node, a pipe or a link would swap the system's object (or the link
// itself) for a plain file.
std::string ReplaceRefusal(const fs::path& target)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (ec || !fs::exists(status) || fs::is_regular_file(status)) return {};
    const char* what = fs::is_symlink(status)     ? "a symbolic link"
                       : fs::is_directory(status) ? "a folder"
                                                  : "a device or pipe";
    return "\"" + Utf8FromPath(target) + "\" is " + what + ", not a regular file; it is not replaced";
}

int CreateNewFile(const fs::path& path)
{
#if defined(_WIN32)
    // _O_EXCL is the exclusive create of the system (CREATE_NEW), which also
    // fails on anything at all under the name, a link included.
    int fd = -1;
    errno = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                      _S_IREAD | _S_IWRITE);
    return errno == 0 ? fd : -1;
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

int CloseDescriptor(int descriptor)
{
#if defined(_WIN32)
    return _close(descriptor);
#else
    return ::close(descriptor);
#endif
}

std::optional<std::string> ReadWholeFile(const fs::path& path, TLinks links)
{
#if defined(_WIN32)
    // The open calls of Windows follow links with no flag to refuse them.
    std::error_code ec;
    if (links == TLinks::Refuse && fs::is_symlink(fs::symlink_status(path, ec))) return std::nullopt;
#endif
    const int fd = OpenForReading(path, links);
    if (fd < 0) return std::nullopt;
    std::string text;
    bool failed = !IsRegular(fd);
    char buffer[4096];
    while (!failed) {
        const long got = ReadSome(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    CloseDescriptor(fd);
    if (failed) return std::nullopt;
    return text;
}

void ReplaceFile(const fs::path& target, const std::string& bytes)
{
    RefuseAnythingButAFile(target);
    auto [fd, temp] = CreateUniqueFile(target.parent_path(), target.filename());
    if (fd < 0) throw LastError();
    try {
        WriteAll(fd, bytes);
        TakeRightsOf(target, temp);
        // Once more just before the rename: something may have been put
        // under the name while the bytes were written.
        RefuseAnythingButAFile(target);
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) throw std::system_error(ec);
    } catch (...) {
        RemoveQuietly(temp);
        throw;
    }
}

void WriteNewFile(const fs::path& target, const std::string& bytes)
{
    const int fd = CreateNewFile(target);
    if (fd < 0) throw LastError();
    try {
        WriteAll(fd, bytes);
    } catch (...) {
        RemoveQuietly(target);
        throw;
    }
}

bool FolderAcceptsNewFiles(const fs::path& folder)
{
    auto [fd, probe] = CreateUniqueFile(folder, "write-probe");
    if (fd < 0) return false;
    CloseDescriptor(fd);
    RemoveQuietly(probe);
    return true;
}
