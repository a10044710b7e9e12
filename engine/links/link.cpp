#include "engine/links/link.h"

bool TLink::WriteByte(const TByteWrite& write) {
  const bool written = WriteOneByte(write);
  if (!written) EndAfterFailure();
  return written;
}

std::size_t TLink::WriteAll(const std::vector<TByteWrite>& bytes, const TByteStarting& starting) {
  const std::size_t written = WriteBytes(bytes, starting);
  if (written != bytes.size()) EndAfterFailure();
  return written;
}

std::size_t TLink::WriteBytes(const std::vector<TByteWrite>& bytes, const TByteStarting& starting) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    starting(i);
    if (!WriteOneByte(bytes[i])) return i;
  }
  return bytes.size();
}

namespace {
std::optional<std::size_t> FirstDifference(const std::vector<std::uint8_t>& read,
                                           const std::vector<std::uint8_t>& expected) {
  for (std::size_t i = 0; i < read.size(); ++i)
    if (read[i] != expected[i]) return i;
  return std::nullopt;
}
}  // namespace

// A page without loads is only read: there is nothing to write again.
std::optional<std::size_t> TLink::WriteCheckedPage(TPageWrite page, const std::vector<std::uint8_t>& expected) {
  std::optional<std::size_t> difference;
  const int attempts = page.Loads.empty() ? 1 : PageWriteAttempts;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    difference = FirstDifference(WritePage(page), expected);
    if (!difference) return difference;
    page.WaitMs *= 2;
  }
  EndAfterFailure();
  return difference;
}

void TLink::EndAfterFailure() {
  AfterWriteFailure();
  EndedByFailure_ = true;
}
