#include "engine/procedures/eeprom_write.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_timing.h"
#include "engine/protocol/write_policy.h"
#include "engine/protocol/instruction_table.h"
#include "engine/run_observer.h"

#include <utility>
#include <vector>

namespace {
// The bytes to write, with their addresses: after an erase those that are
// not 0xFF; in place those that the controller does not hold yet, all read
// before the first write so that the link's writes follow one another.
std::vector<std::pair<int, std::uint8_t>> BytesToWrite(TLink& link, const TEepromImage& image, bool afterErase) {
  std::vector<std::pair<int, std::uint8_t>> bytes;
  for (std::size_t address = 0; address < image.Bytes.size(); ++address) {
    const auto& value = image.Bytes[address];
    if (!value) continue;
    const bool holds =
        afterErase ? *value == ErasedByte : ReadEepromByte(link, static_cast<std::uint16_t>(address)) == *value;
    if (!holds) bytes.emplace_back(static_cast<int>(address), *value);
  }
  return bytes;
}
}  // namespace

TEepromWriteResult WriteEepromImage(TBupdate& engine, TLink& link, const TEepromImage& image, bool afterErase) {
  const TCpuType& cpu = engine.Cpu();
  const std::vector<std::pair<int, std::uint8_t>> bytes = BytesToWrite(link, image, afterErase);
  TEepromWriteResult result;
  const TLink::TWrites writes = link.Writes();
  // The gauge counts the bytes to write, not their addresses: bytes left
  // out (erased already, or holding their value) would otherwise leave it
  // short of full at the end.
  engine.Observer.ProgressMaximum(static_cast<int>(bytes.size()) - 1);
  engine.Observer.StepBegins("Writing EEPROM...");
  engine.Observer.ProgressUnit(TProgressUnit::Bytes);
  for (const auto& [address, value] : bytes) {
    engine.Observer.ProgressAt(result.Written);
    engine.Observer.Pump();
    const auto cell = static_cast<std::uint16_t>(address);
    const TByteWrite write{Instruction(TOp::WriteEeprom, cell, value),
                           ReadEepromInstruction(cell),
                           cpu.EepromPoll[1],
                           EepromWriteWaitMs,
                           cpu.EepromPoll[0],
                           afterErase};
    if (!link.WriteByte(write)) {
      result.FailedAddress = address;
      return result;
    }
    ++result.Written;
  }
  return result;
}
