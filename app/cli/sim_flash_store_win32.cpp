#include "app/cli/sim_flash_store_system.h"

#include "engine/files/atomic_file.h"
#include "engine/files/utf8_path.h"

#include <windows.h>
// windows.h names its ReplaceFileW so; the tool's own ReplaceFile (atomic_file.h) is meant here.
#undef ReplaceFile

#include <cstdint>
#include <limits>
#include <utility>

namespace fs = std::filesystem;

namespace {
std::system_error SystemError(DWORD error, const std::string& what) {
  return std::system_error(static_cast<int>(error), std::system_category(), what);
}

// A file of the folder open for writing. A held port's file is shared with
// no one: another process's opening is refused until the handle is closed,
// which the system does when the process ends, however it ends.
class TWindowsOpenFile final : public TSimOpenFile {
public:
  TWindowsOpenFile(HANDLE handle, fs::path path) : Handle_(handle), Path_(std::move(path)) {}
  ~TWindowsOpenFile() override { ::CloseHandle(Handle_); }
  TWindowsOpenFile(const TWindowsOpenFile&) = delete;
  TWindowsOpenFile& operator=(const TWindowsOpenFile&) = delete;

  void WriteAt(std::size_t offset, std::string_view bytes) const override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD written = 0;
    if (bytes.size() > std::numeric_limits<DWORD>::max())
      throw SystemError(ERROR_INVALID_PARAMETER, "cannot write \"" + Utf8FromPath(Path_) + "\"");
    const bool done = ::WriteFile(Handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at);
    const DWORD error = !done ? ::GetLastError() : written != bytes.size() ? ERROR_HANDLE_DISK_FULL : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) throw SystemError(error, "cannot write \"" + Utf8FromPath(Path_) + "\"");
  }

private:
  HANDLE Handle_;
  fs::path Path_;
};

// The temporary folder of a Windows user lies in the user's own profile,
// where no other user can swap it: it is used by its name.
struct TNamedFolder final : TSimFlashFolder::TImpl {
  std::optional<std::string> Read(const std::string& name) const override {
    const fs::path file = Path / PathFromUtf8(name);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (!fs::is_regular_file(status)) throw SimRefusal(std::errc::invalid_argument, file, "is not a plain file");
    std::optional<std::string> bytes = ReadWholeFile(file, TLinks::Refuse);
    if (!bytes) throw SimRefusal(std::errc::io_error, file, "cannot be read");
    return bytes;
  }

  void Replace(const std::string& name, const std::string& bytes) const override {
    ReplaceFile(Path / PathFromUtf8(name), bytes);
  }

  std::unique_ptr<TSimOpenFile> OpenInPlace(const std::string& name) const override {
    const fs::path file = Path / PathFromUtf8(name);
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE) throw SystemError(error, "cannot open \"" + Utf8FromPath(file) + "\"");
    return std::make_unique<TWindowsOpenFile>(handle, file);
  }

  std::unique_ptr<TSimOpenFile> TakeAlone(const std::string& name) const override {
    const fs::path file = Path / PathFromUtf8(name);
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (error == ERROR_SHARING_VIOLATION) return nullptr;
    if (handle == INVALID_HANDLE_VALUE) throw SystemError(error, "cannot hold \"" + Utf8FromPath(file) + "\"");
    return std::make_unique<TWindowsOpenFile>(handle, file);
  }
};
}  // namespace

std::unique_ptr<TSimFlashFolder::TImpl> OpenSimFolder(const fs::path& base) {
  auto folder = std::make_unique<TNamedFolder>();
  folder->Path = base / "karven-cli-sim";
  std::error_code ec;
  fs::create_directory(folder->Path, ec);
  if (ec) throw std::system_error(ec, "cannot make \"" + Utf8FromPath(folder->Path) + "\"");
  if (fs::is_symlink(fs::symlink_status(folder->Path, ec)))
    throw SimRefusal(std::errc::too_many_symbolic_link_levels, folder->Path, "is a link");
  if (!fs::is_directory(fs::status(folder->Path, ec)))
    throw SimRefusal(std::errc::not_a_directory, folder->Path, "is not a folder");
  return folder;
}
