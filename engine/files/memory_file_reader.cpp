#include "engine/files/memory_file_reader.h"

#include <algorithm>
#include <cstring>

namespace {
class TMemoryFileReader final : public TFileReader {
public:
  explicit TMemoryFileReader(std::string_view bytes) : Bytes_(bytes) {}

  int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) override {
    // A file position past the end reads nothing, as on disk.
    const std::size_t from = std::min<std::size_t>(At_, Bytes_.size());
    got = std::min(count, Bytes_.size() - from);
    if (got > 0) std::memcpy(buffer, Bytes_.data() + from, got);
    At_ += got;
    return 0;
  }

  int Seek(std::int32_t offset) override {
    if (offset < 0) return NegativeSeekError();
    At_ = static_cast<std::size_t>(offset);
    return 0;
  }

  int Position(std::int64_t& offset) override {
    offset = static_cast<std::int64_t>(At_);
    return 0;
  }

  int Close() override { return 0; }

private:
  std::string_view Bytes_;
  std::size_t At_ = 0;
};
}  // namespace

std::unique_ptr<TFileReader> OpenBytesForReading(std::string_view bytes) {
  return std::make_unique<TMemoryFileReader>(bytes);
}
