#include "engine/links/default_link.h"

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/links/spi_link.h"
#include "engine/window_services.h"
#include "timing/timing.h"

namespace {
constexpr int UpdateBaudRate = 115200;
}  // namespace

TOutcome TDefaultLink::Open() {
  TComPort& port = Engine_.Main.Cport();
  port.SetBaudRate(UpdateBaudRate);
  port.Open();
  return {};
}

void TDefaultLink::Close() {
  if (Engine_.Main.Cport().Connected()) Engine_.Main.Cport().Close();
}

void TDefaultLink::TargetLineLevel(bool level) { ::TargetLineLevel(Engine_, level); }

std::uint32_t TDefaultLink::Exchange(const TInstruction& bytes) {
  std::uint32_t received = 0;
  for (std::uint8_t byte : bytes) received = (received << 8) | ByteExchange(Engine_, byte);
  return received;
}

bool TDefaultLink::WriteByte(const TByteWrite& write) {
  Exchange(write.Write);
  // The controller is not polled: a fixed wait covers its write time.
  Engine_.Timing.SleepMs(write.WriteTimeMs);
  return (Exchange(write.Read) & 0xFF) == write.Value();
}
