#pragma once
// What a run tells whoever watches it, in the engine's own words: the step
// it is in and its progress, what it found (the controller, the program's
// size, the fuses, the EEPROM's state), what it warns of, and the failure
// to be shown. Each front end makes its own displays of it; tests record
// it. It never reaches the serial port:
// whoever builds a link hands it the port (links/make_link.h).

#include "engine/fuse_report.h"
#include "engine/outcome.h"
#include "engine/stop_requested.h"

#include <cstdint>
#include <string>

struct TCpuType;

// What the progress positions count, from the step that names it to the
// next step.
enum class TProgressUnit { Words, Bytes };

// What the erase and the flash's write are expected to take, told just
// before the erase, and advice on a faster link when the update is long and
// there is one (empty otherwise).
struct TExpectedTime {
  std::int64_t Micros = 0;
  std::string FasterLinkAdvice;
};

class TRunObserver {
public:
  virtual ~TRunObserver() = default;

  // The run has a controller to work on, and its progress is worth showing
  // from here until Finished.
  virtual void ProgressBegins() = 0;
  // A step begins, in the words the user sees ("Erasing Controller...");
  // empty when a step ends with none after it.
  virtual void StepBegins(const std::string& step) = 0;
  // The positions of the step under way run from 0 to `maximum`.
  virtual void ProgressMaximum(int maximum) = 0;
  // Words unless the step says otherwise.
  virtual void ProgressUnit(TProgressUnit /*unit*/) {}
  virtual void ProgressAt(int position) = 0;

  virtual void ControllerIdentified(const TCpuType& cpu) = 0;
  // The words the program file fills, once it is loaded.
  virtual void ProgramSize(std::int32_t words) = 0;
  // What the controller answered, for the one who reads the log.
  virtual void LogLine(const std::string& line) = 0;
  // An ATmega part's fuses as read, and the warning about its
  // compatibility fuse.
  virtual void FusesRead(const TFuseReport& fuses) {
    LogLine(fuses.Line);
    if (!fuses.Warning.empty()) Warning(fuses.Warning);
  }
  // Something the run goes on with but the user must hear of, as a whole
  // sentence: every warning the engine gives passes here, so that a front
  // end that keeps them (the command line's result) is told of each one.
  virtual void Warning(const std::string& warning) { LogLine(warning); }
  // What became of the EEPROM the update keeps, as a line ("EEPROM saved:
  // 512 bytes", "EEPROM restored", "EEPROM lost: ...").
  virtual void EepromState(const std::string& line) { LogLine(line); }
  // Not a log line: the log holds what the controller answered.
  virtual void ExpectedTime(const TExpectedTime& /*expected*/) {}

  // Once a word (or a byte, a page): the front end's pending work runs, and
  // a stop the user asked for ends the run here with TStopRequested.
  virtual void Pump() = 0;

  // The update's own finding that the user must see, told when it is found
  // and before the end steps (the lines still as the failure left them).
  virtual void Failed(const TOutcome& outcome) = 0;
  // The update has seen its run through: what it showed of it goes.
  virtual void Finished() = 0;
};
