#include "app/cli/board_commands.h"

#include "app/cli/board_window.h"
#include "app/cli/program_input.h"
#include "app/cli/utf8_path.h"
#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/files/file_reader.h"
#include "engine/procedures/flash_read.h"
#include "engine/procedures/identification.h"
#include "engine/files/intel_hex_writer.h"
#include "engine/files/program_file.h"
#include "engine/links/spi_link.h"
#include "engine/procedures/update_procedure.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
constexpr int UpdateBaudRate = 115200;
constexpr std::size_t DifferencesShown = 8;

// A finding that ends the board's run, with its class.
struct TBoardFailure {
  TExitCode Code;
  std::string Message;
};

void OpenPort(TBupdate& engine) {
  engine.Main.Cport().SetBaudRate(UpdateBaudRate);
  engine.Main.Cport().Open();
}

// The end steps of the update: level 0, then the port closed.
void EndSteps(TBupdate& engine) {
  TargetLineLevel(engine, false);
  if (engine.Main.Cport().Connected()) engine.Main.Cport().Close();
}

// One sync attempt and the lookup, never an erase: a locked part is
// reported, not unlocked, since unlocking it would erase what is to be read.
const TCpuType& Identify(TBupdate& engine) {
  SyncAttempt(engine);
  if (!InStep(engine.EnableResponse)) throw TBoardFailure{TExitCode::NoAnswer, SyncErrorText(engine.EnableResponse)};
  if (engine.Signature == TBupdate::LockedSignature)
    throw TBoardFailure{TExitCode::Controller, "Locked controller!\r" + HexText(engine.Signature, 6) + ": its flash cannot be read; program erases it"};
  engine.CpuIndex = FindCpu(engine, engine.Signature);
  if (engine.CpuIndex < 0) throw TBoardFailure{TExitCode::Controller, UnknownControllerText(engine.Signature)};
  const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)];
  engine.Main.SetCtypeText(cpu.Name);
  return cpu;
}

void Info(TBupdate& engine, TBoardResult& result) {
  OpenPort(engine);
  SyncAttempt(engine);
  EndSteps(engine);
  const std::int32_t row = FindCpu(engine, engine.Signature);
  const bool inStep = InStep(engine.EnableResponse);
  const bool locked = engine.Signature == TBupdate::LockedSignature;
  std::string report = "  Signature:  " + HexText(engine.Signature, 6) + "\n";
  if (inStep && row >= 0) {
    const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(row)];
    result.Controller = cpu.Name;
    report += "  Controller: " + cpu.Name + "\n  Flash:      " + std::to_string(cpu.FlashWords) + " words (" +
              std::to_string(2 * cpu.FlashWords) + " bytes)\n";
  }
  if (inStep) report += std::string("  Locked:     ") + (locked ? "yes (program erases it first)" : "no") + "\n";
  result.Report = report;
  if (!inStep) throw TBoardFailure{TExitCode::NoAnswer, SyncErrorText(engine.EnableResponse)};
  if (locked) throw TBoardFailure{TExitCode::Controller, "Locked controller!\r" + HexText(engine.Signature, 6)};
  if (row < 0) throw TBoardFailure{TExitCode::Controller, UnknownControllerText(engine.Signature)};
}

void Program(TBupdate& engine, TBoardWindow& window, TBoardResult& result) {
  RunUpdate(engine);
  if (window.FileLoaded()) result.Words = engine.WordCount();
  if (!window.FirstError().empty()) throw TBoardFailure{ClassOfMessage(window.FirstError()), window.FirstError()};
}

std::string DifferenceText(const TWordDifference& d) {
  char text[96];
  std::snprintf(text, sizeof text, "  word %04X: controller %04X, file %04X\n", static_cast<unsigned>(d.Word),
                unsigned{d.Controller}, unsigned{d.File});
  return text;
}

void Verify(TBupdate& engine, TBoardResult& result) {
  if (!ProgramFilePresent(engine)) throw TBoardFailure{TExitCode::File, "File not found!"};
  OpenPort(engine);
  const TCpuType& cpu = Identify(engine);
  engine.Main.SetGaugeVisible(true);
  if (const TProgramFileResult loaded = LoadProgramFile(engine); !loaded.Ok()) throw TBoardFailure{TExitCode::File, loaded.Message};
  result.Words = engine.WordCount();
  if (result.Words > cpu.FlashWords) throw TBoardFailure{TExitCode::TooLarge, FileTooLargeText(result.Words, cpu.FlashWords)};
  const TFlashComparison comparison = CompareFlash(engine, DifferencesShown);
  EndSteps(engine);
  if (comparison.Differing == 0) return;
  for (const TWordDifference& d : comparison.First) result.Report += DifferenceText(d);
  throw TBoardFailure{TExitCode::Mismatch, std::to_string(comparison.Differing) + " of " + std::to_string(result.Words) + " words differ"};
}

// Written beside the target first and renamed over it, so that a run that
// fails half-way never leaves a cut-off file under the name asked for.
void WriteFileWhole(const std::string& utf8Name, const std::string& text) {
  const std::filesystem::path target = PathFromUtf8(utf8Name);
  std::filesystem::path part = target;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw TBoardFailure{TExitCode::File, "Cannot write " + utf8Name};
  }
  std::error_code error;
  std::filesystem::rename(part, target, error);
  if (error) {
    std::filesystem::remove(part, error);
    throw TBoardFailure{TExitCode::File, "Cannot write " + utf8Name};
  }
}

void Read(TBupdate& engine, TBoardResult& result) {
  OpenPort(engine);
  const TCpuType& cpu = Identify(engine);
  engine.Main.SetGaugeVisible(true);
  const std::vector<std::uint8_t> flash = ReadFlash(engine, cpu.FlashWords);
  EndSteps(engine);
  result.Words = cpu.FlashWords;
  if (IsStdStream(engine.Main.ProgFileName())) result.Output = WriteIntelHex(flash);
  else WriteFileWhole(engine.Main.ProgFileName(), WriteIntelHex(flash));
}

void RunCommand(TBupdate& engine, TBoardWindow& window, TCliCommand command, TBoardResult& result) {
  switch (command) {
    case TCliCommand::Info: Info(engine, result); break;
    case TCliCommand::Program: Program(engine, window, result); break;
    case TCliCommand::Verify: Verify(engine, result); break;
    case TCliCommand::Read: Read(engine, result); break;
    default: break;
  }
}

// After a finding the lines go to level 0 and the port closes, as after
// the update's error box; a port error on the way is left as it is.
void EndStepsQuietly(TBupdate& engine) {
  try {
    if (engine.Main.Cport().Connected()) EndSteps(engine);
  } catch (const EComPort&) {
  }
}
}  // namespace

TBoardResult RunBoardJob(const TBoardJob& job) {
  TBoardResult result;
  TComPort port(*job.Backend);
  port.SetPort(job.Port);
  TBoardWindow window(port, *job.Timing, *job.Display, job.Board, *job.Stop, job.File);
  TBupdate engine(window, *job.Timing);
  engine.FastLink = job.FastLink;
  engine.ProgramBytes = job.FileBytes;
  SetupCpuTable(engine);
  try {
    RunCommand(engine, window, job.Command, result);
  } catch (const TBoardFailure& failure) {
    result.Code = failure.Code;
    result.Message = OneLine(failure.Message);
    EndStepsQuietly(engine);
  } catch (const TStopRequested&) {
    result.Code = TExitCode::Interrupted;
    result.Message = "Stopped by Ctrl+C";
    EndStepsQuietly(engine);
  } catch (const EComPort& error) {
    result.Code = TExitCode::Port;
    result.Message = error.what();
  } catch (const std::exception& error) {
    result.Code = TExitCode::Internal;
    result.Message = error.what();
    EndStepsQuietly(engine);
  }
  if (result.Controller.empty()) result.Controller = window.Controller();
  return result;
}
