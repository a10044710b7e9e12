#pragma once
// The bit-bang seam over FTDI's D2XX library (ftd2xx.dll, which FTDI's
// standard Windows driver installs). The DLL is loaded at run time, so the
// program runs unchanged where it is missing; the adapter is the FT232R whose
// virtual COM port has the number of the port the user picked.

#include "ftdi/bitbang_adapter.h"

#include <memory>

class TD2xxAdapter final : public TBitBangAdapter {
public:
  // The name of the DLL to load; tests give one that does not exist.
  explicit TD2xxAdapter(std::wstring dllName = L"ftd2xx.dll");
  ~TD2xxAdapter() override;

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
