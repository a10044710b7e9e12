#include "engine/files/file_reader.h"
#include "engine/files/utf8_path.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace {
// The wide name of the W calls; 0, or the system's error for a name that is
// not UTF-8.
int ToWide(const std::string& utf8, std::wstring& wide) {
  try {
    wide = PathFromUtf8(utf8).wstring();
    return 0;
  } catch (const std::system_error&) {
    wide.clear();
    return ERROR_NO_UNICODE_TRANSLATION;
  }
}

int LastError() { return static_cast<int>(::GetLastError()); }

class TWin32FileReader final : public TFileReader {
public:
  explicit TWin32FileReader(HANDLE handle) : Handle_(handle) {}
  ~TWin32FileReader() override {
    if (Handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(Handle_);
  }
  TWin32FileReader(const TWin32FileReader&) = delete;
  TWin32FileReader& operator=(const TWin32FileReader&) = delete;

  int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    while (got < count) {
      DWORD n = 0;
      const auto want = static_cast<DWORD>(count - got);
      if (!::ReadFile(Handle_, buffer + got, want, &n, nullptr)) return LastError();
      if (n == 0) break;
      got += n;
    }
    return 0;
  }

  int Seek(std::int32_t offset) override {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    // A negative offset fails here with ERROR_NEGATIVE_SEEK.
    return ::SetFilePointerEx(Handle_, to, nullptr, FILE_BEGIN) ? 0 : LastError();
  }

  int Position(std::int64_t& offset) override {
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    if (!::SetFilePointerEx(Handle_, zero, &at, FILE_CURRENT)) return LastError();
    offset = at.QuadPart;
    return 0;
  }

  int Close() override {
    const HANDLE handle = Handle_;
    Handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) ? 0 : LastError();
  }

private:
  HANDLE Handle_;
};
}  // namespace

std::unique_ptr<TFileReader> OpenFileForReading(const std::string& utf8Name, int& error) {
  std::wstring wide;
  error = ToWide(utf8Name, wide);
  if (error != 0) return nullptr;
  // Others may keep the file open for reading and writing meanwhile; we only
  // read, so a read-only file loads too.
  const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return nullptr;
  }
  return std::make_unique<TWin32FileReader>(handle);
}

bool FileExists(const std::string& utf8Name) {
  std::wstring wide;
  if (utf8Name.empty() || ToWide(utf8Name, wide) != 0) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int NegativeSeekError() { return ERROR_NEGATIVE_SEEK; }
