#include "engine/procedures/fuses.h"

#include "engine/controller_table.h"
#include "engine/links/link.h"
#include "engine/outcome_words.h"
#include "engine/protocol/instruction_table.h"

namespace {
std::uint8_t Read(TLink& link, const TInstruction& instruction) {
  return static_cast<std::uint8_t>(link.Exchange(instruction) & 0xFF);
}
}  // namespace

std::optional<TFuses> ReadFuses(TLink& link, const TCpuType& cpu) {
  if (!cpu.HasFuses()) return std::nullopt;
  TFuses fuses;
  fuses.Low = Read(link, Instruction(TOp::ReadFuses));
  fuses.High = Read(link, Instruction(TOp::ReadHighFuses));
  for (std::uint8_t i = 0; i < fuses.Calibration.size(); ++i)
    fuses.Calibration[i] = Read(link, Instruction(TOp::ReadCalibration, i));
  return fuses;
}

TFuseReport ReportFuses(const TCpuType& cpu, const TFuses& fuses) {
  TFuseReport report;
  report.Line = "Fuses: low " + HexText(fuses.Low, 2) + ", high " + HexText(fuses.High, 2) + "; calibration";
  for (const std::uint8_t byte : fuses.Calibration) report.Line += " " + HexText(byte, 2);
  if (cpu.CompatibilityFuseMask == 0 || (fuses.High & cpu.CompatibilityFuseMask) == 0) return report;
  report.FuseOff = cpu.CompatibilityFuse;
  const std::string replaces(cpu.Replaces);
  report.Warning = "Warning: " + report.FuseOff + " is not programmed: the " + std::string(cpu.Name) +
                   " does not run as an " + replaces + ", so firmware built for the " + replaces + " may not run.";
  return report;
}
