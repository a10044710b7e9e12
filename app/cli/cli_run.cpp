#include "app/cli/cli_run.h"

#include "app/cli/board_commands.h"
#include "app/cli/cli_environment.h"
#include "app/cli/progress_display.h"
#include "app/cli/run_log.h"
#include "app/cli/sha256.h"
#include "app/cli/utf8_path.h"
#include "comport/com_port.h"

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
    for (const std::string& name : environment.ListPorts()) io.Out << name << '\n';
    return TExitCode::Ok;
  } catch (const EComPort& error) {
    return Refuse(io, TExitCode::Port, error.what());
  }
}

// The SHA-256 of a file for the log, "-" when it cannot be read (the run
// reports why).
std::string FileSha256(const std::string& utf8Name) {
  std::ifstream in(PathFromUtf8(utf8Name), std::ios::binary);
  if (!in) return "-";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return in.bad() ? "-" : Sha256Hex(bytes.str());
}

std::vector<TBoardResult> RunBoards(const TCliOptions& options, TCliEnvironment& environment, TCliIo& io) {
  TProgressDisplay display(io.Out, io.Terminal, options.Ports);
  std::vector<TBoardJob> jobs;
  // The environment is asked on this thread only; the boards then share nothing.
  for (std::size_t i = 0; i < options.Ports.size(); ++i)
    jobs.push_back({options.Command, options.Ports[i], options.File, options.FastLink, &environment.BackendFor(options.Ports[i]),
                    &environment.TimingFor(options.Ports[i]), &display, i, &io.Stop});
  std::vector<TBoardResult> results(jobs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    threads.emplace_back([&, i] {
      // Nothing may leave a board's thread: that would end the whole run.
      try {
        results[i] = RunBoardJob(jobs[i]);
      } catch (const std::exception& error) {
        results[i].Code = TExitCode::Internal;
        results[i].Message = error.what();
      }
      display.Finish(i, results[i].Code == TExitCode::Ok ? "OK" : results[i].Message);
    });
  for (std::thread& thread : threads) thread.join();
  return results;
}

void Report(const TCliOptions& options, const std::vector<TBoardResult>& results, TCliIo& io) {
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i].Report.empty()) io.Out << options.Ports[i] << ":\n" << results[i].Report;
    if (results[i].Code != TExitCode::Ok) io.Err << ProgramName << ": " << options.Ports[i] << ": " << results[i].Message << '\n';
  }
}

bool WriteLog(const TCliOptions& options, const std::vector<TBoardResult>& results, const std::string& time,
              const std::string& fileSha) {
  std::string lines;
  for (std::size_t i = 0; i < results.size(); ++i)
    lines += LogLine({time, options.Ports[i], results[i].Controller, options.File, fileSha, results[i].Words,
                      static_cast<int>(results[i].Code), results[i].Message});
  return AppendToLog(*options.LogFile, lines);
}

// A board stopped on request says which request it was, in its result,
// on standard error and in the log.
void NameTheStop(std::vector<TBoardResult>& results, const TCliIo& io) {
  const TStopCause cause = io.StopCause ? io.StopCause->load() : TStopCause::Interrupt;
  for (TBoardResult& result : results)
    if (result.Code == TExitCode::Interrupted) {
      result.Code = ExitCodeOf(cause);
      result.Message = StoppedText(cause);
    }
}

// The first board in the order given that failed decides.
TExitCode RunResult(const std::vector<TBoardResult>& results) {
  for (const TBoardResult& result : results)
    if (result.Code != TExitCode::Ok) return result.Code;
  return TExitCode::Ok;
}

}  // namespace

TExitCode RunCli(const TCliOptions& options, TCliEnvironment& environment, TCliIo& io) {
  if (options.Command == TCliCommand::Ports) return ListPorts(environment, io);
  if (const std::string port = UnknownPortName(options, environment); !port.empty())
    return Refuse(io, TExitCode::Usage, "no port is named " + port + " (see: " + ProgramName + " ports)");
  // Checked before any board is touched: a run that cannot be logged must
  // not program a line's boards untraced.
  if (options.LogFile && !LogWritable(*options.LogFile))
    return Refuse(io, TExitCode::File, "cannot append to the log " + *options.LogFile);
  const bool readsFile = options.Command == TCliCommand::Program || options.Command == TCliCommand::Verify;
  const std::string inputSha = readsFile ? FileSha256(options.File) : "";
  // The log names the time the boards were started.
  const std::string started = environment.UtcTimeText();

  std::vector<TBoardResult> results = RunBoards(options, environment, io);
  NameTheStop(results, io);
  Report(options, results, io);
  TExitCode code = RunResult(results);
  if (options.LogFile) {
    const bool wroteFile = options.Command == TCliCommand::Read && code == TExitCode::Ok;
    const std::string sha = readsFile ? inputSha : wroteFile ? FileSha256(options.File) : "";
    if (!WriteLog(options, results, started, sha)) {
      io.Err << ProgramName << ": cannot append to the log " << *options.LogFile << '\n';
      if (code == TExitCode::Ok) code = TExitCode::File;
    }
  }
  return code;
}

TExitCode RunCliArguments(const std::vector<std::string>& args, TCliIo& io, const TEnvironmentChoice& environment) {
  const TCliParse parse = ParseCliArguments(args);
  if (parse.Options.Help) {
    io.Out << CliHelpText();
    return TExitCode::Ok;
  }
  if (parse.Options.Version) {
    io.Out << ProgramName << " 1.1\n";
    return TExitCode::Ok;
  }
  if (!parse.Error.empty()) return Refuse(io, TExitCode::Usage, parse.Error + " (see: " + ProgramName + " --help)");
  return RunCli(parse.Options, environment(parse.Options.Simulated), io);
}
