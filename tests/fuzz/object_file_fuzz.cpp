// Any bytes as an object file: the load must end with 0 or an error number,
// never read or write outside its buffers, and leave an image that the update
// can program (the highest word inside the image).

#include "engine/bupdate.h"
#include "engine/files/object_file.h"
#include "engine/files/object_file_opener.h"
#include "engine/window_services.h"
#include "tests/fuzz/memory_file_reader.h"
#include "timing/timing.h"

#include <cstdlib>
#include <memory>

namespace {
// The load asks the window for nothing but the file's name.
class TNameOnlyWindow final : public TWindowServices {
public:
  void SetStatusText(const std::string&) override {}
  void SetGaugeMax(int) override {}
  void SetGaugeProgress(int) override {}
  void SetGaugeVisible(bool) override {}
  void SetCtypeText(const std::string&) override {}
  void SetFSizeText(const std::string&) override {}
  void AppendLog(const std::string&) override {}
  std::string ProgFileName() const override { return "fuzz.obj"; }
  void ProcessMessages() override {}
  TComPort& Cport() override { std::abort(); }  // a load never touches the port
  void MessageBeep() override {}
  void ShowErrorMessage(const std::string&, const std::string&) override {}
};

class TNoTime final : public TTiming {
public:
  std::int64_t NowMicros() const override { return 0; }
  void SleepMs(int) override {}
  void BitDelay() override {}
};

bool KnownResult(std::int32_t result) {
  // The memory layer only ever refuses a negative move.
  return result == 0 || result == EINVAL || (result >= ObjectFileError::ShortRead && result <= ObjectFileError::NoRecords);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TNameOnlyWindow window;
  static TNoTime timing;
  auto engine = std::make_unique<TBupdate>(window, timing);
  const std::span<const std::uint8_t> bytes(data, size);
  const std::int32_t result = LoadObjectFileFrom(*engine, [bytes](const std::string&, int& error) {
    error = 0;
    return std::make_unique<TMemoryFileReader>(bytes);
  });
  if (!KnownResult(result)) std::abort();
  if (engine->HighestWordAddress < 0 || engine->HighestWordAddress > TBupdate::MaxWordAddress) std::abort();
  return 0;
}
