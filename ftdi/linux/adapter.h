#pragma once
// The bit-bang seam over libftdi1 (Debian's libftdi1-dev): the chip is found
// through sysfs behind the chosen tty and opened by USB bus and address; the
// kernel's ftdi_sio driver lets go of it while it is open and takes it back
// on Close, so the tty is there again for the next start.

#include "comport/linux/system_paths.h"
#include "ftdi/bitbang_adapter.h"

#include <memory>

class TLibFtdiAdapter final : public TBitBangAdapter {
public:
  explicit TLibFtdiAdapter(TLinuxPaths paths = {});
  ~TLibFtdiAdapter() override;

  TAdapterOpen Open(const std::string& portName) override;
  int SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) override;
  int SetPinRate(int statesPerSecond) override;
  int Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) override;
  void Close() override;
  std::string ErrorText() const override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
