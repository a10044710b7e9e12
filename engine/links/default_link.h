#pragma once
// The link the update has always used: every bit is three line calls and a
// status read (spi_link.h), every byte written gets the fixed wait.

#include "engine/links/link.h"

class TDefaultLink : public TLink {
public:
  explicit TDefaultLink(TBupdate& engine) : Engine_(engine) {}

  TOutcome Open() override;
  void Close() override;
  void TargetLineLevel(bool level) override;
  std::uint32_t Exchange(const TInstruction& bytes) override;
  bool WriteByte(const TByteWrite& write) override;

protected:
  TBupdate& Engine_;
};
