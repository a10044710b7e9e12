#include "engine/procedures/eeprom_write.h"

#include "engine/bupdate.h"
#include "engine/links/eeprom_byte.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/window_services.h"

namespace {
constexpr std::uint8_t ErasedByte = 0xFF;

// Whether the byte at `address` holds `value` at the end, written if need be.
bool PutByte(TBupdate& engine, std::uint16_t address, std::uint8_t value, bool afterErase, int& written) {
  const bool holds = afterErase ? value == ErasedByte : ReadEepromByte(engine, address) == value;
  if (holds) return !afterErase || ReadEepromByte(engine, address) == value;
  ++written;
  return WriteEepromByte(engine, address, value);
}
}  // namespace

TEepromWriteResult WriteEepromImage(TBupdate& engine, const TEepromImage& image, bool afterErase) {
  TEepromWriteResult result;
  const int bytes = static_cast<int>(image.Bytes.size());
  engine.Main.SetGaugeMax(bytes - 1);
  engine.Main.SetStatusText("Writing EEPROM...");
  for (int address = 0; address < bytes; ++address) {
    const auto& value = image.Bytes[static_cast<std::size_t>(address)];
    if (!value) continue;
    engine.Main.SetGaugeProgress(address);
    engine.Main.ProcessMessages();
    if (!PutByte(engine, static_cast<std::uint16_t>(address), *value, afterErase, result.Written)) {
      result.FailedAddress = address;
      return result;
    }
  }
  return result;
}
