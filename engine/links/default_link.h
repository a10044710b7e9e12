#pragma once
// The link the update has always used: every bit is three line calls and a
// status read (spi_link.h), every byte written gets the fixed wait. On a
// port that shows MISO late, each read waits for it (cts_freshness.h).

#include "engine/links/cts_freshness.h"
#include "engine/links/link.h"

class TComPort;
class TTiming;

class TDefaultLink : public TLink {
public:
  TDefaultLink(TComPort& port, TTiming& timing) : Port_(port), Timing_(timing) {}

  TOutcome Open() override;
  void Close() override;
  void TargetLineLevel(bool level) override;
  std::uint32_t Exchange(const TInstruction& bytes) override;
  TCtsFreshness* CtsFreshness() override { return &Cts_; }
  std::uint32_t QuickExchange(const TInstruction& bytes) override;
  std::int64_t ByteWriteMicros(const TByteWrite& write) const override;
  std::vector<std::uint8_t> WritePage(const TPageWrite& page) override;

protected:
  bool WriteOneByte(const TByteWrite& write) override;

  TComPort& Port_;
  TTiming& Timing_;
  TCtsFreshness Cts_;
};
