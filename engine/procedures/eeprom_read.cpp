#include "engine/procedures/eeprom_read.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/protocol/instruction_table.h"
#include "engine/run_observer.h"

namespace {
// The gauge counts the bytes read, 0 to bytes - 1, so that it is full as
// the last one begins, whichever addresses they have.
void ShowReading(TBupdate& engine, int bytes) {
  engine.Observer.ProgressMaximum(bytes - 1);
  engine.Observer.StepBegins("Reading EEPROM...");
  engine.Observer.ProgressUnit(TProgressUnit::Bytes);
}

// Moves the gauge and pumps first, so that a stop request is seen between
// bytes.
void NextByte(TBupdate& engine, int done) {
  engine.Observer.ProgressAt(done);
  engine.Observer.Pump();
}
}  // namespace

TInstruction ReadEepromInstruction(std::uint16_t address) { return Instruction(TOp::ReadEeprom, address); }

std::uint8_t ReadEepromByte(TLink& link, std::uint16_t address) {
  return static_cast<std::uint8_t>(link.Exchange(ReadEepromInstruction(address)) & 0xFF);
}

std::vector<std::uint8_t> ReadEeprom(TBupdate& engine, TLink& link, int bytes) {
  std::vector<std::uint8_t> read;
  read.reserve(static_cast<std::size_t>(bytes));
  ShowReading(engine, bytes);
  for (int address = 0; address < bytes; ++address) {
    NextByte(engine, address);
    read.push_back(ReadEepromByte(link, static_cast<std::uint16_t>(address)));
  }
  return read;
}

TEepromComparison CompareEeprom(TBupdate& engine, TLink& link, const TEepromImage& image, std::size_t keepFirst) {
  TEepromComparison result;
  const int bytes = static_cast<int>(image.Bytes.size());
  ShowReading(engine, static_cast<int>(image.GivenCount()));
  int done = 0;
  for (int address = 0; address < bytes; ++address) {
    const auto& wanted = image.Bytes[static_cast<std::size_t>(address)];
    if (!wanted) continue;
    NextByte(engine, done++);
    const std::uint8_t held = ReadEepromByte(link, static_cast<std::uint16_t>(address));
    if (held == *wanted) continue;
    ++result.Differing;
    if (result.First.size() < keepFirst) result.First.push_back({address, held, *wanted});
  }
  return result;
}
