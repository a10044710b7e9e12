#pragma once
// The fast link, for ports where every line call is slow (a USB adapter's
// round trip): instructions and the target levels go as on the default link,
// bytes are written with far fewer line calls (fast_spi_link.h) and polled
// until they read back as written instead of waiting a fixed time.

#include "engine/links/default_link.h"
#include "engine/protocol/write_timing.h"

#include <cstdint>

class TFastLink final : public TDefaultLink {
public:
  using TDefaultLink::TDefaultLink;

  std::int64_t ByteWriteMicros(const TByteWrite& write) const override;
  std::vector<std::uint8_t> WritePage(const TPageWrite& page) override;
  void AfterWrites() override;

protected:
  bool WriteOneByte(const TByteWrite& write) override;
  void AfterWriteFailure() override;

private:
  bool PollUntilWritten(const TByteWrite& write, std::int64_t sendMicros, std::int64_t timeoutMicros);
  bool WriteUnpollable(const TByteWrite& write);

  // How long the last polled byte took from its write to the read that
  // showed it: the part's write time and one read at most.
  std::int64_t LastWriteMicros_ = TypicalWriteMicros;
};
