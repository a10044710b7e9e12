#include "platform/system_error_text.h"

#include <cstring>

namespace {
// glibc's strerror_r returns its text (the GNU form, which g++ selects); the
// POSIX form fills the buffer and returns 0. Overloads take either.
[[maybe_unused]] const char* TextOf(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* TextOf(int posixResult, const char* buffer) { return posixResult == 0 ? buffer : nullptr; }

bool Known(int error) {
#if defined(__GLIBC__)
  // Otherwise glibc answers "Unknown error N", which says nothing the number
  // does not.
  return strerrorname_np(error) != nullptr;
#else
  (void)error;
  return true;
#endif
}
}  // namespace

std::string SystemErrorText(int error) {
  if (error == 0 || !Known(error)) return {};
  char buffer[256] = {};
  const char* text = TextOf(strerror_r(error, buffer, sizeof buffer), buffer);
  return text != nullptr ? std::string(text) : std::string();
}
