#include "ui/profile_code_page.h"

#include <windows.h>

// The ANSI code page, as Windows' profile functions read and write it.

namespace {

std::wstring Widen(std::string_view bytes, UINT codePage) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::string DecodeCodePage(std::string_view bytes) {
  const std::wstring wide = Widen(bytes, CP_ACP);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::optional<std::string> EncodeCodePage(std::string_view text) {
  const std::wstring wide = Widen(text, CP_UTF8);
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // Without best fit, a character the code page lacks becomes the default
  // character and says so, instead of turning into a look-alike.
  BOOL defaulted = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &defaulted);
  if (length <= 0 || defaulted) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, nullptr, &defaulted);
  // A code page may hold a character only in a form that reads back as
  // another; what does not come back whole is not written this way.
  if (defaulted || DecodeCodePage(bytes) != text) return std::nullopt;
  return bytes;
}

TProfileEncoding NewValueEncoding() { return TProfileEncoding::CodePage; }

bool NewFileUsesCrLf() { return true; }
