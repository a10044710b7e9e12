// Any bytes as an object file: the load must end with 0 or an error number,
// never read or write outside its buffers, and leave an image that the update
// can program (the highest word inside the image).

#include "engine/files/flash_image.h"
#include "engine/files/memory_file_reader.h"
#include "engine/files/object_file.h"
#include "engine/files/object_file_opener.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {
bool KnownResult(std::int32_t result) {
  // The memory layer only ever refuses a negative move.
  return result == 0 || result == EINVAL ||
         (result >= ObjectFileError::ShortRead && result <= ObjectFileError::NoRecords);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = std::make_unique<TFlashImage>();
  std::int32_t highest = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fromMemory = [bytes](const std::string&, int& error) {
    error = 0;
    return OpenBytesForReading(bytes);
  };
  const std::int32_t result = LoadObjectFileFrom({}, fromMemory, *image, highest);
  if (!KnownResult(result)) std::abort();
  if (highest < 0 || highest > MaxImageWordAddress) std::abort();
  return 0;
}
