#pragma once
// The object file reader's file layer over bytes in memory, behaving as the
// POSIX layer does on a regular file: a move past the end is allowed and
// reads nothing there, a move to a negative offset is refused with EINVAL.

#include "engine/files/file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

class TMemoryFileReader final : public TFileReader {
public:
  explicit TMemoryFileReader(std::span<const std::uint8_t> bytes) : Bytes_(bytes) {}

  int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) override {
    const std::size_t left = At_ < Bytes_.size() ? Bytes_.size() - At_ : 0;
    got = std::min(count, left);
    if (got > 0) std::memcpy(buffer, Bytes_.data() + At_, got);
    At_ += got;
    return 0;
  }

  int Seek(std::int32_t offset) override {
    if (offset < 0) return EINVAL;
    At_ = static_cast<std::size_t>(offset);
    return 0;
  }

  int Position(std::int64_t& offset) override {
    offset = static_cast<std::int64_t>(At_);
    return 0;
  }

  int Close() override { return 0; }

private:
  std::span<const std::uint8_t> Bytes_;
  std::size_t At_ = 0;
};
