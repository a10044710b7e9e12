#pragma once
// One command on one board, from opening its port to closing it. Each board
// of a run has its own engine, port component and backend, and runs this on
// a thread of its own.

#include "app/cli/cli_options.h"
#include "app/cli/exit_codes.h"
#include "engine/links/link.h"
#include "engine/procedures/update_options.h"
#include "engine/outcome_words.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitBangAdapter;
class TComPort;
class TDeviceBackend;
class TTiming;
class TProgressDisplay;

// The differing words or bytes that verify lists, the first of them.
inline constexpr std::size_t DifferencesShown = 8;

struct TBoardJob {
  TCliCommand Command = TCliCommand::None;
  std::string Port;
  std::string File;
  // What the board's program (or verify) is asked for, among it the file's
  // bytes, read once before any board started.
  TUpdateOptions Options;
  TLinkKind Link = TLinkKind::Default;  // how program reaches the controller
  TBitBangAdapter* Adapter = nullptr;   // the FTDI adapter access, where there is one
  TDeviceBackend* Backend = nullptr;
  TTiming* Timing = nullptr;
  TProgressDisplay* Display = nullptr;
  std::size_t Board = 0;  // the board's row in the display
  const std::atomic<bool>* Stop = nullptr;
  bool Eeprom = false;                    // read, program, verify work on the EEPROM (eeprom_commands.h)
  TOutcomeWords Words = &OutcomeMessage;  // what the board's message says (TCliIo::Words)
};

struct TBoardResult {
  TExitCode Code = TExitCode::Ok;
  std::string Message;  // why it failed, on one line; on success what became of a kept EEPROM, if anything
  TEepromFate Eeprom = TEepromFate::NotKept;
  std::string EepromLine;             // what became of a kept EEPROM, on one line; empty when it was not kept
  std::string Controller;             // the controller's name, once known
  std::int32_t Words = 0;             // words programmed, compared or read
  std::string Report;                 // what info and verify tell on success or mismatch
  std::string Output;                 // read to standard output ("-"): the HEX text
  std::vector<std::string> Warnings;  // what the engine warned of, each a sentence, whatever the outcome
  std::int64_t DurationMicros = 0;    // from the start of the board's run to its end
};

TBoardResult RunBoardJob(const TBoardJob& job);

// The link of the commands that only read (info, verify, read, and the
// EEPROM's read and verify): the default link, whatever `job.Link` chose
// for program.
std::unique_ptr<TLink> ReadingLink(TComPort& port, const TBoardJob& job);

// The command line's way back from --ftdi on a port with no FT232R.
inline constexpr const char* CliBitBangRemedy = "leave out --ftdi to program over the port's own lines";
