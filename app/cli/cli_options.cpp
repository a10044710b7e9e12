#include "app/cli/cli_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

struct TCommandName {
  const char* Name;
  TCliCommand Command;
  bool TakesFile;
};

constexpr std::array<TCommandName, 5> Commands{{
    {"ports", TCliCommand::Ports, false},
    {"info", TCliCommand::Info, false},
    {"program", TCliCommand::Program, true},
    {"verify", TCliCommand::Verify, true},
    {"read", TCliCommand::Read, true},
}};

const TCommandName* FindCommand(const std::string& word) {
  for (const TCommandName& c : Commands)
    if (word == c.Name) return &c;
  return nullptr;
}

// An option with a value, as "--port COM1" or "--port=COM1"; advances `i`
// past the value. nullopt (and `error` set) when the value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                                       std::string& error) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) return arg.substr(name.size() + 1);
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    error = name + " needs a value";
    return std::nullopt;
  }
  return args[++i];
}

bool IsOption(const std::string& arg, const char* name) {
  const std::string n(name);
  return arg == n || arg.compare(0, n.size() + 1, n + "=") == 0;
}

// The EEPROM and lock options: the flag an argument names, or null.
bool* EepromFlag(const std::string& arg, TCliOptions& o) {
  if (arg == "--eeprom") return &o.Eeprom;
  if (arg == "--keep-eeprom") return &o.KeepEeprom;
  if (arg == "--lose-eeprom") return &o.LoseEeprom;
  if (arg == "--lock") return &o.Lock;
  return nullptr;
}

// Which command each EEPROM and lock option goes with.
std::string CheckEepromOptions(const TCliOptions& o) {
  const bool program = o.Command == TCliCommand::Program;
  if (o.Eeprom && !program && o.Command != TCliCommand::Read && o.Command != TCliCommand::Verify)
    return "--eeprom goes with read, program or verify";
  if (o.KeepEeprom && (!program || o.Eeprom)) return "--keep-eeprom goes with program FILE";
  if (o.LoseEeprom && !o.KeepEeprom) return "--lose-eeprom goes with --keep-eeprom";
  if (o.Lock && !program) return "--lock goes with program";
  return "";
}

// The checks that need the whole line: what each command takes.
std::string CheckCombination(const TCliOptions& o, const TCommandName& command, bool fileGiven) {
  if (command.TakesFile && !fileGiven) return std::string(command.Name) + " needs a file name";
  if (std::string eeprom = CheckEepromOptions(o); !eeprom.empty()) return eeprom;
  // Only the update writes; info, verify and read never use the link.
  if (o.FastLink && o.Command != TCliCommand::Program) return "--fast is for program only: " + std::string(command.Name) + " does not use it";
  if (o.FtdiLink && o.Command != TCliCommand::Program) return "--ftdi is for program only: " + std::string(command.Name) + " does not use it";
  if (o.LogFile && *o.LogFile == "-") return "--log needs a file name: the log is not written to standard output";
  if (o.Json && o.Command == TCliCommand::Read && o.File == "-") return "--json and read - would both write to standard output";
  if (o.Command == TCliCommand::Ports) return o.Ports.empty() ? "" : "ports takes no --port";
  if (o.Ports.empty()) return std::string(command.Name) + " needs --port";
  if (o.FastLink && o.FtdiLink) return "--fast and --ftdi are two ways of programming: give one";
  if (o.Command == TCliCommand::Read && o.Ports.size() > 1) return "read takes one --port: each board would write the same file";
  // "COM1" and "com1" are one port, and two engines on it would fight.
  for (std::size_t i = 0; i < o.Ports.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (SamePortName(o.Ports[i], o.Ports[j])) return "port " + o.Ports[i] + " is given twice";
  return "";
}

}  // namespace

TCliParse ParseCliArguments(const std::vector<std::string>& args) {
  TCliParse parse;
  TCliOptions& o = parse.Options;
  const TCommandName* command = nullptr;
  bool fileGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size() && parse.Error.empty(); ++i) {
    const std::string& arg = args[i];
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      // A command, then its file: "-" is standard input or output, and
      // after "--" a name may start with '-'.
      if (!command) {
        command = FindCommand(arg);
        if (!command) parse.Error = "unknown command " + arg;
        else o.Command = command->Command;
      } else if (command->TakesFile && !fileGiven) {
        o.File = arg;
        fileGiven = true;
      } else {
        parse.Error = "unexpected argument " + arg;
      }
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      o.Help = true;
    } else if (arg == "--version") {
      o.Version = true;
    } else if (arg == "--sim") {
      o.Simulated = true;
    } else if (arg == "--fast") {
      o.FastLink = true;
    } else if (const auto flag = EepromFlag(arg, o)) {
      *flag = true;
    } else if (arg == "--ftdi") {
      o.FtdiLink = true;
    } else if (arg == "--quiet") {
      o.Quiet = true;
    } else if (arg == "--json") {
      o.Json = true;
    } else if (IsOption(arg, "--port")) {
      if (auto value = OptionValue(args, i, "--port", parse.Error)) o.Ports.push_back(std::move(*value));
    } else if (IsOption(arg, "--log")) {
      if (auto value = OptionValue(args, i, "--log", parse.Error)) o.LogFile = std::move(*value);
    } else {
      parse.Error = "unknown option " + arg;
    }
  }
  if (!parse.Error.empty() || o.Help || o.Version) return parse;
  if (!command) parse.Error = "no command given";
  else parse.Error = CheckCombination(o, *command, fileGiven);
  return parse;
}

bool SamePortName(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // Windows' device names ignore case.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
#else
  return a == b;
#endif
}

std::string CliHelpText() {
  return R"(karven-cli - program the flash of an AT90S4414/4434/8515/8535 in system
over the modem-control lines of a serial port (DTR, RTS, break, CTS).

Usage:
  karven-cli ports                          list the serial ports
  karven-cli info           --port PORT     signature, controller, flash size, locked?
  karven-cli program FILE   --port PORT     erase, write and verify FILE
  karven-cli verify  FILE   --port PORT     compare the controller with FILE (no erase)
  karven-cli read    OUT.hex --port PORT    save the whole flash as Intel HEX
  karven-cli read    --eeprom OUT.hex --port PORT   save the whole EEPROM as Intel HEX
  karven-cli program --eeprom FILE --port PORT      write the EEPROM bytes FILE gives (no erase)
  karven-cli verify  --eeprom FILE --port PORT      compare the EEPROM with FILE

FILE is an AVR assembler object file (.obj) or an Intel HEX file; the
content decides, not the name. It is read once, before any port is opened,
and must be a regular file of at most 8 MiB; - reads it from standard input.
read - writes the HEX text to standard output. After --, a name may start
with -.

Options:
  --port PORT   the serial port (COM1, or on Linux also ttyUSB0; as the
                system names it, so on Linux in its own case); give it
                several times to work on several boards at once, each with
                its own result (not for read)
  --log FILE    append one line per board: time, port, controller, file,
                its SHA-256, words, result
  --fast        program over the fast link: fewer line calls and polling
                instead of fixed waits; worth it on USB-serial adapters
                (program only: the other commands never use it)
  --keep-eeprom program: read the EEPROM before the erase and save it beside
                FILE as FILE.eeprom.hex (FILE.PORT.eeprom.hex with several
                ports), write it back after the flash and verify it; a locked
                controller is then not erased
  --lose-eeprom with --keep-eeprom: erase a locked controller all the same;
                its EEPROM is lost
  --lock        program: set both lock bits after a successful program, so
                that flash and EEPROM can no longer be read out
  --ftdi        program over the bit-bang link: the port must be an
                FT232R USB adapter, driven in its synchronous bit-bang
                mode; whole instructions per USB transfer, far faster still
  --quiet       no progress and no OK lines; failures and reports still show
  --json        one JSON object per board on standard output, one a line:
                the log's fields, the exit code and the duration; no progress
  --sim         use the demo's simulated ports instead of the machine's:
                COM1 a 90S8515, COM2 a loop-back plug, COM3 a 90S8535 that
                answers as locked until it is erased, COM4 nothing attached;
                the simulated flash is kept from one run to the next
  -h, --help    this text
  --version     the version

Example:
  karven-cli program firmware.hex --port COM1 --port COM2 --log line3.log
  karven-cli --sim info --port COM1

Ctrl+C, SIGTERM and SIGHUP stop a run at the next word, put the lines to
level 0, close the port and write the log line. A second one, half a second
or more after the first was acknowledged, ends the program at once.

Exit codes:
  0    success
  1    unexpected failure
  2    bad arguments, or a port name that names no port
  3    file: missing, unreadable, not a regular or program file; output or
       log not writable; an EEPROM file refused, or the EEPROM could not be
       saved (nothing erased)
  4    port: cannot be opened, or a line operation failed
  5    no answer: no controller answered in step (Sync Error)
  6    unknown controller, or locked where the flash or EEPROM must be read
  7    file too large for the controller's flash
  8    write error (program), differing words or bytes (verify), EEPROM not
       written back (its saved file is named), lock bits that did not take
  129  stopped by SIGHUP (the terminal or session went away)
  130  stopped by Ctrl+C
  143  stopped by SIGTERM (kill, timeout)
With several ports the exit code is that of the first port, in the order
given, that failed.
)";
}
