#include "app/cli/cli_run.h"

#include "app/cli/board_commands.h"
#include "app/cli/cli_environment.h"
#include "app/cli/cli_help.h"
#include "app/cli/eeprom_commands.h"
#include "app/cli/json_result.h"
#include "app/cli/outcome_line.h"
#include "app/cli/program_input.h"
#include "app/cli/progress_display.h"
#include "app/cli/run_log.h"
#include "app/cli/sha256.h"
#include "app/cli/utf8_path.h"
#include "comport/com_port.h"
#include "engine/files/atomic_file.h"
#include "engine/files/device_names.h"
#include "engine/files/eeprom_file.h"
#include "ftdi/platform_adapter.h"
#include "karven_version.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

const char* const ProgramName = "karven-cli";

TExitCode Refuse(TCliIo& io, TExitCode code, const std::string& message) {
  io.Err << ProgramName << ": " << message << '\n';
  return code;
}

// The port component turns a name it does not know into COM1, which suits a
// port box that only offers known names. Typed on a command line, a typing
// slip would then drive the lines of another port, so such a name is refused.
std::string UnknownPortName(const TCliOptions& options, TCliEnvironment& environment) {
  for (const std::string& port : options.Ports)
    if (!SamePortName(environment.BackendFor(port).CanonicalName(port), port)) return port;
  return {};
}

TExitCode ListPorts(TCliEnvironment& environment, TCliIo& io) {
  try {
    const std::vector<std::string> names = environment.ListPorts();
    // The chip after a tab, for a person at a terminal; a script reads one
    // name a line, as it always has.
    for (const std::string& name : names) {
      io.Out << name;
      if (io.Terminal)
        if (const std::string chip = environment.AdapterChipOf(name); !chip.empty()) io.Out << '\t' << chip;
      io.Out << '\n';
    }
    if (!(io.Out << std::flush))
      return Refuse(io, TExitCode::File, "cannot write to standard output: the list is lost");
    // On standard error: a script reading the list one name a line must
    // not take the sentence for a port.
    if (names.empty()) {
      io.Err << "no serial ports found\n";
      if (const std::string hint = environment.PortAccessHint(); !hint.empty()) io.Err << hint << '\n';
    }
    return TExitCode::Ok;
  } catch (const EComPort& error) {
    return Refuse(io, TExitCode::Port, error.what());
  }
}

// The SHA-256 of the file read wrote, for the log; "-" when it cannot be
// read back.
std::string FileSha256(const std::string& utf8Name) {
  std::ifstream in(PathFromUtf8(utf8Name), std::ios::binary);
  if (!in) return "-";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return in.bad() ? "-" : Sha256Hex(bytes.str());
}

// A stream that takes everything and shows nothing: the progress of a
// quiet or a JSON run.
class TNoOutput final : public std::ostream {
public:
  TNoOutput() : std::ostream(nullptr) {}
};

// Where the progress goes: nowhere for --quiet and --json, to standard
// error (as plain lines) when standard output carries the HEX text of read -.
struct TProgressTarget {
  std::ostream& Out;
  bool Terminal;
};

TProgressTarget ProgressTarget(const TCliOptions& options, TCliIo& io, TNoOutput& none) {
  if (options.Quiet || options.Json) return {none, false};
  if (options.Command == TCliCommand::Read && IsStdStream(options.File)) return {io.Err, false};
  return {io.Out, io.Terminal};
}

// The options refuse --fast together with --ftdi.
TLinkKind LinkKindOf(const TCliOptions& options) {
  if (options.FtdiLink) return TLinkKind::BitBang;
  return options.FastLink ? TLinkKind::Fast : TLinkKind::Default;
}

// A board stopped on request says which request it was, and where its
// EEPROM is when the stop came between its erase and its write-back: on its
// row, on standard error and in the log.
void NameTheStop(TBoardResult& result, const TCliIo& io) {
  if (result.Code != TExitCode::Interrupted) return;
  const TStopCause cause = io.StopCause ? io.StopCause->load() : TStopCause::Interrupt;
  result.Code = ExitCodeOf(cause);
  result.Message = StoppedText(cause);
  if (!result.EepromLine.empty()) result.Message += "; " + result.EepromLine;
}

// The one place where the command line's options become what each board's
// engine is asked for.
TUpdateOptions UpdateOptionsFor(const TCliOptions& options, const std::string& port,
                                const std::shared_ptr<const std::string>& fileBytes, const std::string& started,
                                TCliEnvironment& environment) {
  TUpdateOptions update;
  // Read once already where it could be; the name for the file that
  // could not (its outcome) and beside which a kept EEPROM's copy lies.
  if (options.Command == TCliCommand::Program || options.Command == TCliCommand::Verify)
    update.Program = {fileBytes, options.File};
  update.KeepEeprom = options.KeepEeprom;
  update.EepromLossAccepted = options.LoseEeprom;
  update.LockAfterUpdate = options.Lock;
  update.Port = port;
  update.Ports = options.Simulated ? TPortSet::Simulated : TPortSet::System;
  update.StartedUtc = started;
  // A program from standard input has no folder of its own: its EEPROM is
  // saved in the working folder, under a name that says where it came from
  // (and that no one takes for an option).
  if (IsStdStream(options.File)) update.EepromStem = "standard-input";
  if (options.KeepEeprom) update.CopyIndex = environment.CopyIndex();
  if (!options.FtdiLink && NamesFt232r(environment.AdapterChipOf(port)))
    update.FasterLinkAdvice = "This port is an FTDI FT232R: --ftdi programs it far faster over its bit-bang mode";
  return update;
}

std::vector<TBoardResult> RunBoards(const TCliOptions& options, const std::shared_ptr<const std::string>& fileBytes,
                                    const std::string& started, TCliEnvironment& environment, TCliIo& io) {
  TNoOutput none;
  const TProgressTarget target = ProgressTarget(options, io, none);
  TProgressDisplay display(target.Out, target.Terminal, options.Ports, target.Terminal ? io.Width : nullptr);
  std::vector<TBoardJob> jobs;
  // The environment is asked on this thread only; the boards then share nothing.
  for (std::size_t i = 0; i < options.Ports.size(); ++i) {
    const std::string& port = options.Ports[i];
    jobs.push_back({.Command = options.Command,
                    .Port = port,
                    .File = options.File,
                    .Options = UpdateOptionsFor(options, port, fileBytes, started, environment),
                    .Link = LinkKindOf(options),
                    .Adapter = environment.AdapterFor(port),
                    .Backend = &environment.BackendFor(port),
                    .Timing = &environment.TimingFor(port),
                    .Display = &display,
                    .Board = i,
                    .Stop = &io.Stop,
                    .Eeprom = options.Eeprom,
                    .Words = io.Words});
  }
  std::vector<TBoardResult> results(jobs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    threads.emplace_back([&, i] {
      const std::int64_t start = jobs[i].Timing->NowMicros();
      // Nothing may leave a board's thread: that would end the whole run.
      try {
        results[i] = RunBoardJob(jobs[i]);
      } catch (const std::exception& error) {
        results[i].Code = TExitCode::Internal;
        results[i].Message = error.what();
      }
      NameTheStop(results[i], io);
      results[i].DurationMicros = jobs[i].Timing->NowMicros() - start;
      if (results[i].Code != TExitCode::Ok) display.Finish(i, FlatLine(results[i].Message));
      else if (!options.Quiet)
        display.Finish(i, results[i].Message.empty() ? "OK" : "OK; " + FlatLine(results[i].Message));
    });
  for (std::thread& thread : threads) thread.join();
  return results;
}

// True when a report went to standard output.
bool Report(const TCliOptions& options, const std::vector<TBoardResult>& results, TCliIo& io) {
  bool reported = false;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // With --json, standard output holds JSON only; the report is in it.
    if (!results[i].Report.empty() && !options.Json) {
      io.Out << options.Ports[i] << ":\n" << results[i].Report;
      reported = true;
    }
    if (results[i].Code != TExitCode::Ok)
      io.Err << ProgramName << ": " << options.Ports[i] << ": " << FlatLine(results[i].Message) << '\n';
    // A success that cost the EEPROM is said where a failure would be, even
    // with --quiet: nobody should learn of it from the device.
    else if (results[i].Eeprom == TEepromFate::Lost)
      io.Err << ProgramName << ": " << options.Ports[i] << ": " << results[i].EepromLine << '\n';
    // So is every warning, whatever the outcome: a quiet or a JSON run
    // shows no progress, where the warning was said as it came.
    for (const std::string& warning : results[i].Warnings)
      io.Err << ProgramName << ": " << options.Ports[i] << ": " << FlatLine(warning) << '\n';
  }
  return reported;
}

// The file as the log names it.
std::string FileField(const TCliOptions& options) {
  if (!IsStdStream(options.File)) return options.File;
  return options.Command == TCliCommand::Read ? "(standard output)" : "(standard input)";
}

std::vector<TLogEntry> LogEntries(const TCliOptions& options, const std::vector<TBoardResult>& results,
                                  const std::string& time, const std::string& fileSha) {
  std::vector<TLogEntry> entries;
  for (std::size_t i = 0; i < results.size(); ++i)
    entries.push_back({time, options.Ports[i], results[i].Controller, FileField(options), fileSha, results[i].Words,
                       static_cast<int>(results[i].Code), results[i].Message, results[i].Warnings});
  return entries;
}

bool WriteLog(const std::string& logFile, const std::vector<TLogEntry>& entries) {
  std::string lines;
  for (const TLogEntry& entry : entries) lines += LogLine(entry);
  return AppendToLog(logFile, lines);
}

void WriteJson(const std::vector<TLogEntry>& entries, const std::vector<TBoardResult>& results, TCliIo& io) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    io.Out << JsonResultLine(entries[i], results[i].DurationMicros, results[i].Report);
  io.Out << std::flush;
}

// What the run would write that it could not: found before any board is
// touched, so that a run that cannot be logged does not program a line's
// boards untraced, and a read is not refused after the whole controller
// was read.
std::string OutputRefusal(const TCliOptions& options) {
  if (options.LogFile)
    if (std::string refusal = LogRefusal(*options.LogFile, static_cast<int>(options.Ports.size())); !refusal.empty())
      return refusal;
  if (options.Command == TCliCommand::Read && !IsStdStream(options.File))
    if (std::string refusal = ReplaceRefusal(PathFromUtf8(options.File)); !refusal.empty()) return refusal;
  // A saved copy's name starts with the program file's, and so is a
  // device's name exactly when the program file's is.
  if (options.Command == TCliCommand::Program && options.KeepEeprom && !IsStdStream(options.File))
    if (std::string refusal = DeviceNameRefusal(PathFromUtf8(options.File + ".eeprom.hex")); !refusal.empty())
      return "the EEPROM would be saved as " + refusal;
  return {};
}

// The first board in the order given that failed decides.
TExitCode RunResult(const std::vector<TBoardResult>& results) {
  for (const TBoardResult& result : results)
    if (result.Code != TExitCode::Ok) return result.Code;
  return TExitCode::Ok;
}

// Every board's line says the output was lost, unless it failed already.
// A read's hash is of the text that was lost, so its line names none.
TExitCode OutputLost(const TCliOptions& options, std::vector<TLogEntry>& entries, TCliIo& io, TExitCode code) {
  const std::string message = "cannot write to standard output: the output is lost";
  io.Err << ProgramName << ": " << message << '\n';
  for (TLogEntry& entry : entries)
    if (entry.Code == 0) {
      entry.Code = static_cast<int>(TExitCode::File);
      entry.Message = message;
      if (options.Command == TCliCommand::Read) entry.Sha256.clear();
    }
  return code == TExitCode::Ok ? TExitCode::File : code;
}

TExitCode StopCode(const TCliIo& io) { return ExitCodeOf(io.StopCause ? io.StopCause->load() : TStopCause::Interrupt); }

// The SHA-256 for the log: of the bytes programmed or compared, or of the
// file read wrote.
std::string LogSha(const TCliOptions& options, const std::shared_ptr<const std::string>& fileBytes,
                   const std::vector<TBoardResult>& results, TExitCode code) {
  if (fileBytes) return Sha256Hex(*fileBytes);
  if (options.Command != TCliCommand::Read || code != TExitCode::Ok) return "";
  return IsStdStream(options.File) ? Sha256Hex(results.front().Output) : FileSha256(options.File);
}

}  // namespace

TExitCode RunCli(const TCliOptions& options, TCliEnvironment& environment, TCliIo& io) {
  if (options.Command == TCliCommand::Ports) return ListPorts(environment, io);
  if (const std::string port = UnknownPortName(options, environment); !port.empty())
    return Refuse(io, TExitCode::Usage, "no port is named " + port + " (see: " + ProgramName + " ports)");
  if (const std::string refusal = OutputRefusal(options); !refusal.empty()) return Refuse(io, TExitCode::File, refusal);
  std::shared_ptr<const std::string> fileBytes;
  if (options.Command == TCliCommand::Program || options.Command == TCliCommand::Verify) {
    const TProgramInput input =
        ReadProgramInput(options.File, io.Stop, options.Eeprom ? EepromFileInput : ProgramFileInput);
    if (input.Status == TProgramInput::TStatus::Refused) return Refuse(io, TExitCode::File, input.Why);
    fileBytes = input.Bytes;
    // What the controller's size does not decide is refused now, not after
    // the boards were reset and identified.
    if (options.Eeprom && fileBytes)
      if (const std::string refusal =
              EepromTextRefusal(IsStdStream(options.File) ? "standard input" : options.File, *fileBytes);
          !refusal.empty())
        return Refuse(io, TExitCode::File, OneLine(refusal));
  }
  // A stop asked for before any board started touches none.
  if (io.Stop.load()) return StopCode(io);
  // The log names the time the boards were started.
  const std::string started = environment.UtcTimeText();

  const std::vector<TBoardResult> results = RunBoards(options, fileBytes, started, environment, io);
  bool resultOnOutput = Report(options, results, io);
  TExitCode code = RunResult(results);
  if (options.Command == TCliCommand::Read && IsStdStream(options.File) && code == TExitCode::Ok) {
    io.Out << results.front().Output << std::flush;
    resultOnOutput = true;
  }
  std::vector<TLogEntry> entries = LogEntries(options, results, started, LogSha(options, fileBytes, results, code));
  if (options.Json) WriteJson(entries, results, io);
  resultOnOutput = resultOnOutput || options.Json;
  // A run whose result (the HEX text of read -, the JSON lines, a report)
  // did not land on standard output (a full disk, a closed pipe, /dev/full)
  // has not done what it was asked. Progress lines alone are no result: a
  // bench that stops reading them still gets its update and its log line.
  if (resultOnOutput && !(io.Out << std::flush)) code = OutputLost(options, entries, io, code);
  if (options.LogFile && !WriteLog(*options.LogFile, entries)) {
    io.Err << ProgramName << ": cannot append to the log " << *options.LogFile << '\n';
    if (code == TExitCode::Ok) code = TExitCode::File;
  }
  return code;
}

TExitCode RunCliArguments(const std::vector<std::string>& args, TCliIo& io, const TEnvironmentChoice& environment) {
  const TCliParse parse = ParseCliArguments(args);
  if (parse.Options.Help) {
    io.Out << CliHelpText();
    return io.Out.flush() ? TExitCode::Ok : Refuse(io, TExitCode::File, "cannot write to standard output");
  }
  if (parse.Options.Version) {
    io.Out << ProgramName << " " KARVEN_VERSION "\n";
    return io.Out.flush() ? TExitCode::Ok : Refuse(io, TExitCode::File, "cannot write to standard output");
  }
  if (!parse.Error.empty()) return Refuse(io, TExitCode::Usage, parse.Error + " (see: " + ProgramName + " --help)");
  return RunCli(parse.Options, environment(parse.Options.Simulated), io);
}
