#pragma once
// The command line of karven-cli: a command, its file, and the options.

#include <optional>
#include <string>
#include <vector>

enum class TCliCommand { None, Ports, Info, Program, Verify, Read };

struct TCliOptions {
  TCliCommand Command = TCliCommand::None;
  std::string File;                // program, verify: the input; read: the output; "-" standard input or output
  std::vector<std::string> Ports;  // in the order given
  std::optional<std::string> LogFile;
  bool Simulated = false;   // the demo's simulated ports instead of the machine's
  bool FastLink = false;    // program and verify over the fast link
  bool Eeprom = false;      // read, program, verify: the file is the EEPROM's, not the flash's
  bool KeepEeprom = false;  // program: save the EEPROM before the erase and write it back after
  bool LoseEeprom = false;  // with KeepEeprom: erase a locked controller all the same
  bool Lock = false;        // program: set the lock bits after a successful program
  bool FtdiLink = false;    // program over the bit-bang link on an FTDI adapter
  bool Quiet = false;       // no progress, no "OK" lines
  bool Json = false;        // one JSON object per board on standard output, no progress
  bool Help = false;
  bool Version = false;
};

struct TCliParse {
  TCliOptions Options;
  std::string Error;  // empty when the arguments are good
};

// `args` without the program name.
TCliParse ParseCliArguments(const std::vector<std::string>& args);

// Port names as the system compares them: "com1" is COM1 on Windows, and
// another name elsewhere.
bool SamePortName(const std::string& a, const std::string& b);
