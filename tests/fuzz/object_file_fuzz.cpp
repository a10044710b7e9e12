// Any bytes as an object file: the load must end with 0 or an error number,
// never read or write outside its buffers, and leave an image that the update
// can program (the highest word inside the image).

#include "engine/bupdate.h"
#include "engine/files/memory_file_reader.h"
#include "engine/files/object_file.h"
#include "engine/files/object_file_opener.h"
#include "tests/engine/recording_window.h"
#include "timing/timing.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {
class TNoTime final : public TTiming {
public:
  std::int64_t NowMicros() const override { return 0; }
  void SleepMs(int) override {}
  void BitDelay() override {}
};

bool KnownResult(std::int32_t result) {
  // The memory layer only ever refuses a negative move.
  return result == 0 || result == EINVAL ||
         (result >= ObjectFileError::ShortRead && result <= ObjectFileError::NoRecords);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The load asks the window for nothing but the file's name.
  static TRecordingWindow window;
  static TNoTime timing;
  auto engine = std::make_unique<TBupdate>(window, timing);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::int32_t result = LoadObjectFileFrom(*engine, [bytes](const std::string&, int& error) {
    error = 0;
    return OpenBytesForReading(bytes);
  });
  if (!KnownResult(result)) std::abort();
  if (engine->HighestWordAddress < 0 || engine->HighestWordAddress > TBupdate::MaxWordAddress) std::abort();
  return 0;
}
