#include "app/cli/eeprom_commands.h"

#include "app/cli/board_commands.h"
#include "app/cli/output_file.h"
#include "app/cli/program_input.h"
#include "engine/bupdate.h"
#include "engine/files/eeprom_file.h"
#include "engine/links/make_link.h"
#include "engine/procedures/eeprom_procedure.h"
#include "engine/procedures/lock_bits.h"

#include <cstdio>

namespace {
TOutcome ReadToFile(TBupdate& engine, TComPort& port, const TBoardJob& job, TBoardResult& result) {
  const std::unique_ptr<TLink> link = ReadingLink(port, job);
  const TEepromResult read = RunEepromRead(engine, *link);
  if (!read.Outcome.Ok()) return read.Outcome;
  TOutcome written = WriteOutputFile(job.File, EepromHexText(read.Bytes), result.Output);
  written.Words = read.Outcome.Words;
  return written;
}

// The image as the run read it before any board was touched; "-" is
// standard input, read then and named so in the messages.
TEepromInput InputOf(const TBoardJob& job) {
  return {IsStdStream(job.File) ? "standard input" : job.File,
          job.Options.Program.Bytes ? std::string_view(*job.Options.Program.Bytes) : std::string_view()};
}

TOutcome Program(TBupdate& engine, TComPort& port, const TBoardJob& job) {
  const std::unique_ptr<TLink> link = MakeLink(job.Link, port, *job.Timing, job.Adapter, CliBitBangRemedy);
  return RunEepromProgram(engine, *link, InputOf(job), job.Options).Outcome;
}

std::string DifferenceText(const TEepromDifference& d) {
  char text[80];
  std::snprintf(text, sizeof text, "  byte %04X: controller %02X, file %02X\n", static_cast<unsigned>(d.Address),
                unsigned{d.Controller}, unsigned{d.File});
  return text;
}

TOutcome Verify(TBupdate& engine, TComPort& port, const TBoardJob& job, TBoardResult& result) {
  const std::unique_ptr<TLink> link = ReadingLink(port, job);
  const TEepromResult verified = RunEepromVerify(engine, *link, InputOf(job), DifferencesShown);
  for (const TEepromDifference& d : verified.Comparison.First) result.Report += DifferenceText(d);
  return verified.Outcome;
}
}  // namespace

TOutcome RunEepromJob(TBupdate& engine, TComPort& port, const TBoardJob& job, TBoardResult& result) {
  switch (job.Command) {
    case TCliCommand::Read: return ReadToFile(engine, port, job, result);
    case TCliCommand::Program: return Program(engine, port, job);
    case TCliCommand::Verify: return Verify(engine, port, job, result);
    default: return {};
  }
}

std::string LockBitsLine(const TLockState& state) {
  static const char* const modes[] = {"", "mode 1 (not locked)", "mode 2 (no further programming)",
                                      "mode 3 (no programming, no reading)"};
  if (state.Mode == 1 && !state.ReadFromBits) return "  Lock bits:  mode 1 or 2 (this controller cannot tell which)\n";
  return std::string("  Lock bits:  ") + modes[state.Mode] + "\n";
}
