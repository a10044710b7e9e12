#include "app/cli/board_commands.h"

#include "app/cli/board_observer.h"
#include "app/cli/eeprom_commands.h"
#include "app/cli/outcome_line.h"
#include "app/cli/output_file.h"
#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/files/intel_hex_writer.h"
#include "engine/files/program_file.h"
#include "engine/links/make_link.h"
#include "engine/outcome_words.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/read_procedure.h"
#include "engine/procedures/shared_steps.h"
#include "engine/procedures/verify_procedure.h"
#include "engine/session/update_session.h"

#include <cstdio>

namespace {
std::string InfoReport(const TInfoResult& info) {
  // FFFFFF from a port with nothing on it is no signature.
  if (!info.Answered()) return "  No controller answered.\n";
  std::string report = "  Signature:  " + HexText(info.Signature, 6) + "\n";
  if (!info.Controller.empty())
    report += "  Controller: " + info.Controller + "\n  Flash:      " + std::to_string(info.FlashWords) + " words (" +
              std::to_string(2 * info.FlashWords) + " bytes)\n";
  const bool locked = info.Outcome.Kind == TOutcomeKind::Locked;
  report += std::string("  Locked:     ") + (locked ? "yes (program erases it first)" : "no") + "\n";
  if (info.Lock) report += LockBitsLine(*info.Lock);
  if (info.Fuses) report += "  " + info.FuseReport.Line + "\n";
  if (!info.FuseReport.Warning.empty()) report += "  " + info.FuseReport.Warning + "\n";
  return report;
}

TOutcome Info(TUpdateSession& session, TBoardResult& result) {
  const TInfoResult info = session.Info();
  result.Controller = info.Controller;
  result.Report = InfoReport(info);
  if (!info.FuseReport.Warning.empty()) result.Warnings.push_back(info.FuseReport.Warning);
  return info.Outcome;
}

TOutcome Program(TUpdateSession& session, const TBoardJob& job) {
  session.SetLinkKind(job.Link);
  session.SetFtdiAdapter(job.Adapter, CliBitBangRemedy);
  return session.Update(job.Options);
}

std::string DifferenceText(const TWordDifference& d) {
  char text[96];
  std::snprintf(text, sizeof text, "  word %04X: controller %04X, file %04X\n", static_cast<unsigned>(d.Word),
                unsigned{d.Controller}, unsigned{d.File});
  return text;
}

TOutcome Verify(TUpdateSession& session, const TBoardJob& job, TBoardResult& result) {
  const TVerifyResult verified = session.Verify(job.Options.Program, DifferencesShown);
  for (const TWordDifference& d : verified.Comparison.First) result.Report += DifferenceText(d);
  return verified.Outcome;
}

TOutcome Read(TUpdateSession& session, const TBoardJob& job, TBoardResult& result) {
  const TReadResult read = session.Read();
  if (!read.Outcome.Ok()) return read.Outcome;
  TOutcome written = WriteOutputFile(job.File, WriteIntelHex(read.Flash), result.Output);
  written.Words = read.Outcome.Words;
  return written;
}

// A file that cannot be programmed is found before the board is touched:
// resetting and syncing a board only to refuse its file would stop a
// running device for nothing. The update loads the same bytes again.
bool ReadsProgramFile(const TBoardJob& job) {
  return !job.Eeprom && (job.Command == TCliCommand::Program || job.Command == TCliCommand::Verify);
}

TOutcome RunCommand(TUpdateSession& session, const TBoardJob& job, TBoardResult& result) {
  if (job.Eeprom) return RunEepromJob(session.Engine(), session.Port(), job, result);
  if (ReadsProgramFile(job) && ProgramFilePresent(job.Options.Program))
    if (TOutcome loaded = LoadFile(session.Engine(), job.Options.Program); !loaded.Ok()) return loaded;
  switch (job.Command) {
    case TCliCommand::Info: return Info(session, result);
    case TCliCommand::Program: return Program(session, job);
    case TCliCommand::Verify: return Verify(session, job, result);
    case TCliCommand::Read: return Read(session, job, result);
    default: return {};
  }
}

// The command's outcome, with a stop and the port's failures as outcomes too.
TOutcome CommandOutcome(TUpdateSession& session, const TBoardJob& job, TBoardResult& result) {
  try {
    return RunCommand(session, job, result);
  } catch (const TStopRequested&) {
    EndStepsQuietly(session.Port(), *job.Timing);
    return Outcome(TOutcomeKind::Stopped);
  } catch (const EComPort& error) {
    return PortErrorOutcome(error);
  }
}
}  // namespace

std::unique_ptr<TLink> ReadingLink(TComPort& port, const TBoardJob& job) {
  return MakeLink(TLinkKind::Default, port, *job.Timing);
}

TBoardResult RunBoardJob(const TBoardJob& job) {
  TBoardResult result;
  TBoardObserver observer(*job.Timing, *job.Display, job.Board, *job.Stop);
  TUpdateSession session(*job.Backend, *job.Timing, observer);
  observer.QueueNotificationsOf(session.Port());
  session.Port().SetPort(job.Port);
  try {
    const TOutcome outcome = CommandOutcome(session, job, result);
    result.Code = ExitCodeOf(outcome.Kind);
    result.Message = OutcomeLine(outcome, job.Words);
    result.Eeprom = outcome.Eeprom.Fate;
    result.EepromLine = EepromLine(outcome.Eeprom);
    result.Words = outcome.Words;
  } catch (const std::exception& error) {
    result.Code = TExitCode::Internal;
    result.Message = error.what();
    EndStepsQuietly(session.Port(), *job.Timing);
  }
  if (result.Controller.empty()) result.Controller = observer.Controller();
  result.Warnings.insert(result.Warnings.end(), observer.Warnings().begin(), observer.Warnings().end());
  return result;
}
