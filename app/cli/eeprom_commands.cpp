#include "app/cli/eeprom_commands.h"

#include "app/cli/board_commands.h"
#include "app/cli/utf8_path.h"
#include "engine/bupdate.h"
#include "engine/files/atomic_file.h"
#include "engine/files/eeprom_file.h"
#include "engine/links/make_link.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/lock_bits.h"

#include <cctype>
#include <cstdio>
#include <system_error>

namespace {
constexpr std::size_t DifferencesShown = 8;

TEepromStep Failed(TExitCode code, std::string message) { return {code, std::move(message)}; }

TEepromStep ReadToFile(TBupdate& engine, const TCpuType& cpu, const TBoardJob& job, TBoardResult& result) {
  const std::vector<std::uint8_t> bytes = ReadEeprom(engine, cpu.EepromBytes);
  result.Words = cpu.EepromBytes;
  try {
    ReplaceFile(PathFromUtf8(job.File), EepromHexText(bytes));
  } catch (const std::system_error&) {
    return Failed(TExitCode::File, "Cannot write " + job.File);
  }
  return {};
}

TEepromStep Program(TBupdate& engine, const TEepromImage& image, const TBoardJob& job, TBoardResult& result) {
  const std::unique_ptr<TLink> link = MakeLink(job.FastLink ? TLinkKind::Fast : TLinkKind::Default, engine);
  TLinkInUse inUse(engine, *link);
  const TEepromWriteResult written = WriteEepromImage(engine, image, false);
  result.Words = written.Written;
  if (!written.Ok())
    return Failed(TExitCode::Mismatch, "EEPROM Error!\rbyte " + HexText(static_cast<std::uint32_t>(written.FailedAddress), 4) +
                                           " does not read back as written");
  if (!job.Lock) return {};
  const TOutcome locked = LockController(engine);
  return locked.Ok() ? TEepromStep{} : Failed(TExitCode::Mismatch, OutcomeMessage(locked));
}

std::string DifferenceText(const TEepromDifference& d) {
  char text[80];
  std::snprintf(text, sizeof text, "  byte %04X: controller %02X, file %02X\n", static_cast<unsigned>(d.Address),
                unsigned{d.Controller}, unsigned{d.File});
  return text;
}

TEepromStep Verify(TBupdate& engine, const TEepromImage& image, TBoardResult& result) {
  const TEepromComparison comparison = CompareEeprom(engine, image, DifferencesShown);
  result.Words = image.GivenCount();
  if (comparison.Differing == 0) return {};
  for (const TEepromDifference& d : comparison.First) result.Report += DifferenceText(d);
  return Failed(TExitCode::Mismatch, std::to_string(comparison.Differing) + " of " + std::to_string(result.Words) + " bytes differ");
}
}  // namespace

TEepromStep RunEepromCommand(TBupdate& engine, const TCpuType& cpu, const TBoardJob& job, TBoardResult& result) {
  if (job.Command == TCliCommand::Read) return ReadToFile(engine, cpu, job, result);
  // Checked before anything is written: a refused file changes nothing.
  const TEepromFileResult loaded = LoadEepromFile(job.File, cpu.EepromBytes);
  if (!loaded.Ok()) return Failed(TExitCode::File, loaded.Message);
  if (job.Command == TCliCommand::Program) return Program(engine, loaded.Image, job, result);
  return Verify(engine, loaded.Image, result);
}

void SetEepromOptions(TBupdate& engine, const TBoardJob& job) {
  engine.KeepEeprom = job.KeepEeprom;
  engine.EepromLossAccepted = job.LoseEeprom;
  engine.LockAfterUpdate = job.Lock;
  engine.EepromSaveName = job.EepromSaveName;
}

std::string EepromSaveNameFor(const std::string& programFile, const std::string& port, bool severalBoards) {
  if (!severalBoards) return programFile + ".eeprom.hex";
  // A port name may hold characters that a file name must not.
  std::string tag;
  for (char c : port) tag += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return programFile + "." + tag + ".eeprom.hex";
}

std::optional<TExitCode> EepromExitCode(const TOutcome& outcome) {
  switch (outcome.Kind) {
    case TOutcomeKind::EepromLocked: return TExitCode::Controller;
    case TOutcomeKind::EepromNotSaved:
    case TOutcomeKind::EepromFileError: return TExitCode::File;
    case TOutcomeKind::EepromNotRestored:
    case TOutcomeKind::NotLocked: return TExitCode::Mismatch;
    default: return std::nullopt;
  }
}

std::string LockBitsLine(TBupdate& engine, const TCpuType* cpu) {
  const TLockState state = LockStateOf(engine, cpu);
  static const char* const modes[] = {"", "mode 1 (not locked)", "mode 2 (no further programming)",
                                      "mode 3 (no programming, no reading)"};
  std::string line = std::string("  Lock bits:  ") + modes[state.Mode];
  if (state.Mode == 1 && !state.ReadFromBits) line = "  Lock bits:  mode 1 or 2 (this controller cannot tell which)";
  return line + "\n";
}
