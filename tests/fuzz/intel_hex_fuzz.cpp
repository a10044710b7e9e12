// Any bytes as Intel HEX text: the parse must end with a result, never read
// or write outside the text and the 64 KiB image, and a refusal must say
// where and why.

#include "engine/files/intel_hex.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly 64 KiB on the heap, so that the sanitizer sees a write one byte
  // beyond it.
  std::vector<std::uint8_t> image(65536, 0xFF);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const THexParseResult result = ParseIntelHex(text, image);
  if (result.Ok) {
    if (result.HighestByte < 0 || result.HighestByte > 65535 || !result.What.empty()) std::abort();
  } else {
    if (result.What.empty() || result.Line < 0) std::abort();
  }
  return 0;
}
