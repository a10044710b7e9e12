#include "platform/system_error_text.h"

#include <windows.h>

#include <filesystem>
#include <string>

std::string SystemErrorText(int error) {
  if (error == 0) return {};
  wchar_t* text = nullptr;
  // The system's own language, as the rest of its messages.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return {};
  std::wstring wide(text, length);
  ::LocalFree(text);
  // The texts end in a line end, which a message line must not carry.
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  // The one conversion the project uses for wide and UTF-8 text:
  // std::filesystem's, as PathFromUtf8 does the other way.
  const std::u8string utf8 = std::filesystem::path(wide).u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}
