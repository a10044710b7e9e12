#include "app/cli/cli_options.h"

#include <algorithm>
#include <cctype>

// Windows' device names ignore case.
bool SamePortName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}
