#include "app/cli/cli_option_table.h"

#include <array>
#include <utility>

namespace {

constexpr TCommandSet Program = CommandBit(TCliCommand::Program);
constexpr TCommandSet OnBoards =
    CommandBit(TCliCommand::Info) | Program | CommandBit(TCliCommand::Verify) | CommandBit(TCliCommand::Read);
constexpr TCommandSet WithFile = Program | CommandBit(TCliCommand::Verify) | CommandBit(TCliCommand::Read);

constexpr std::array<TCliCommandRow, 5> Commands{{
    {"ports", TCliCommand::Ports, false,
     "Lists the serial ports that the window would list, one a line; with none, says so on standard error and why "
     "there may be none."},
    {"info", TCliCommand::Info, false,
     "Shows the controller's signature, its type, the flash size, whether it is locked and its lock bits. Never "
     "erases."},
    {"program", TCliCommand::Program, true,
     "Erases the controller, writes FILE and verifies every byte: the window's update, step for step. With --eeprom, "
     "writes the EEPROM bytes FILE gives instead, without an erase."},
    {"verify", TCliCommand::Verify, true,
     "Reads the controller and compares it with FILE, without an erase or a write; names the first eight differing "
     "words (with --eeprom, bytes of the EEPROM)."},
    {"read", TCliCommand::Read, true,
     "Saves the whole flash (with --eeprom, the whole EEPROM) as Intel HEX; - writes it to standard output. Takes "
     "one port."},
}};

constexpr std::array<TCliUsage, 8> Usages{{
    {"ports", "list the serial ports"},
    {"info --port PORT", "signature, controller, flash size, locked?"},
    {"program FILE --port PORT", "erase, write and verify FILE"},
    {"verify FILE --port PORT", "compare the controller with FILE (no erase)"},
    {"read OUT.hex --port PORT", "save the whole flash as Intel HEX"},
    {"read --eeprom OUT.hex --port PORT", "save the whole EEPROM as Intel HEX"},
    {"program --eeprom FILE --port PORT", "write the EEPROM bytes FILE gives (no erase)"},
    {"verify --eeprom FILE --port PORT", "compare the EEPROM with FILE"},
}};

constexpr const char* LinkMisplaced = "%o is for program only: %c does not use it";

const std::array<TCliOptionRow, 15> Options{{
    {"--port", nullptr, "PORT", OnBoards, "%c takes no %o",
     "the serial port (COM1, or on Linux also ttyUSB0), as the system names it, so on Linux in its own case; a name "
     "that names no port is refused. Give it several times to work on several boards at once, each with its own "
     "result (not for read)",
     nullptr, [](TCliOptions& o, std::string value) { o.Ports.push_back(std::move(value)); }},
    {"--log", nullptr, "FILE", AnyCommand, nullptr,
     "append one tab-separated line per board: start time (UTC), port, controller, file, its SHA-256, words, "
     "result; a log that cannot be written is refused before any board is touched",
     nullptr, [](TCliOptions& o, std::string value) { o.LogFile = std::move(value); }},
    {"--eeprom", nullptr, nullptr, WithFile, "%o goes with read, program or verify",
     "read, program, verify: FILE is the EEPROM's (Intel HEX, addresses from 0), not the flash's", &TCliOptions::Eeprom,
     nullptr},
    {"--fast", nullptr, nullptr, Program, LinkMisplaced,
     "program over the fast link: fewer line calls and polling instead of fixed waits; worth it on USB-serial "
     "adapters (program only: the other commands never use it)",
     &TCliOptions::FastLink, nullptr},
    {"--ftdi", nullptr, nullptr, Program, LinkMisplaced,
     "program over the bit-bang link: the port must be an FT232R USB adapter, driven in its synchronous bit-bang "
     "mode; whole instructions per USB transfer, far faster still",
     &TCliOptions::FtdiLink, nullptr},
    {"--keep-eeprom", nullptr, nullptr, Program, "%o goes with program FILE",
     "program: read the EEPROM before the erase and save it beside FILE in a copy of its own, "
     "FILE.PORT.TIME.eeprom.hex, write it back after the flash and verify it; a locked controller is then not erased",
     &TCliOptions::KeepEeprom, nullptr},
    {"--lose-eeprom", nullptr, nullptr, Program, "%o goes with --keep-eeprom",
     "with --keep-eeprom: erase a locked controller all the same; its EEPROM is lost", &TCliOptions::LoseEeprom,
     nullptr},
    {"--lock", nullptr, nullptr, Program, "%o goes with program",
     "program: set both lock bits after a successful program, so that flash and EEPROM can no longer be read out",
     &TCliOptions::Lock, nullptr},
    {"--quiet", nullptr, nullptr, AnyCommand, nullptr, "no progress and no OK lines; failures, warnings and reports still show",
     &TCliOptions::Quiet, nullptr},
    {"--json", nullptr, nullptr, AnyCommand, nullptr,
     "one JSON object per board on standard output, one a line: the log's fields, the exit code, the duration and "
     "any warnings; no progress",
     &TCliOptions::Json, nullptr},
    {"--sim", nullptr, nullptr, AnyCommand, nullptr,
     "use the demo's simulated ports instead of the machine's: COM1 a 90S8515 (on a simulated FTDI adapter), COM2 a "
     "loop-back plug, COM3 a 90S8535 that answers as locked until it is erased, COM4 nothing attached, COM5 an ATmega8515 whose AT90S compatibility fuse is off; the simulated "
     "flash, EEPROM and lock bits are kept from one run to the next",
     &TCliOptions::Simulated, nullptr},
    {"--help", "-h", nullptr, AnyCommand, nullptr, "print this help", &TCliOptions::Help, nullptr},
    {"--version", nullptr, nullptr, AnyCommand, nullptr, "print the version", &TCliOptions::Version, nullptr},
    {"-", nullptr, nullptr, WithFile, nullptr,
     "as FILE: standard input; as OUT.hex of read: standard output (the progress then goes to standard error)", nullptr,
     nullptr},
    {"--", nullptr, nullptr, AnyCommand, nullptr, "ends the options: a later name may start with -", nullptr, nullptr},
}};

constexpr std::array<TCliExitRow, 12> ExitCodes{{
    {TExitCode::Ok, "success"},
    {TExitCode::Internal, "unexpected failure"},
    {TExitCode::Usage, "bad arguments, or a port name that names no port"},
    {TExitCode::File,
     "file: missing, unreadable, not a regular or program file; output or log not writable; an EEPROM file refused, "
     "the EEPROM could not be saved, or an earlier copy of it still waiting (nothing erased)"},
    {TExitCode::Port,
     "port: cannot be opened, a line operation failed, or its adapter shows the controller's answers too late "
     "(nothing erased)"},
    {TExitCode::NoAnswer, "no answer: no controller answered in step (Sync Error)"},
    {TExitCode::Controller,
     "unknown controller, or locked where the flash or EEPROM must be read (or, for program --eeprom, written)"},
    {TExitCode::TooLarge, "file too large for the controller's flash"},
    {TExitCode::Mismatch,
     "write error (program), differing words or bytes (verify), EEPROM not written back (its saved file is named), "
     "lock bits that did not take, a memory read twice that did not read the same (nothing saved)"},
    {TExitCode::HungUp, "stopped by SIGHUP (the terminal or session went away)"},
    {TExitCode::Interrupted, "stopped by Ctrl+C"},
    {TExitCode::Terminated, "stopped by SIGTERM (kill, timeout)"},
}};

}  // namespace

std::span<const TCliCommandRow> CliCommands() { return Commands; }
std::span<const TCliUsage> CliUsages() { return Usages; }
std::span<const TCliOptionRow> CliOptionTable() { return Options; }
std::span<const TCliExitRow> CliExitCodes() { return ExitCodes; }
