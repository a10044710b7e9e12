#include "engine/procedures/fuses.h"

#include "engine/controller_table.h"
#include "engine/links/link.h"
#include "engine/outcome_words.h"

namespace {
// Read Fuse Bits, Read Fuse High Bits and Read Calibration Byte (address in
// the third byte), as the ATmega data sheets give them.
constexpr TInstruction ReadLowFuse{0x50, 0x00, 0x00, 0x00};
constexpr TInstruction ReadHighFuse{0x58, 0x08, 0x00, 0x00};
constexpr std::uint8_t ReadCalibrationOp = 0x38;

std::uint8_t Read(TLink& link, const TInstruction& instruction) {
  return static_cast<std::uint8_t>(link.Exchange(instruction) & 0xFF);
}
}  // namespace

std::optional<TFuses> ReadFuses(TLink& link, const TCpuType& cpu) {
  if (!cpu.HasFuses()) return std::nullopt;
  TFuses fuses;
  fuses.Low = Read(link, ReadLowFuse);
  fuses.High = Read(link, ReadHighFuse);
  for (std::uint8_t i = 0; i < fuses.Calibration.size(); ++i)
    fuses.Calibration[i] = Read(link, {ReadCalibrationOp, 0x00, i, 0x00});
  return fuses;
}

std::string FusesLine(const TFuses& fuses) {
  std::string line = "Fuses: low " + HexText(fuses.Low, 2) + ", high " + HexText(fuses.High, 2) + "; calibration";
  for (const std::uint8_t byte : fuses.Calibration) line += " " + HexText(byte, 2);
  return line;
}

std::string CompatibilityWarning(const TCpuType& cpu, const TFuses& fuses) {
  if (cpu.CompatibilityFuseMask == 0 || (fuses.High & cpu.CompatibilityFuseMask) == 0) return {};
  const std::string replaces(cpu.Replaces);
  return "Warning: " + std::string(cpu.CompatibilityFuse) + " is not programmed: the " + std::string(cpu.Name) +
         " does not run as an " + replaces + ", so firmware built for the " + replaces + " may not run.";
}
