// The command that writes a saved EEPROM back is pasted into a shell as it
// is printed: every name must reach karven-cli as the one argument it is,
// and the command must reach the board whose EEPROM it holds.

#include "engine/outcome_words.h"
#include "engine/shell_word.h"
#include "tests/support/pasted_command.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace {
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct TWordCase {
  const char* Text;
  const char* Posix;
  std::optional<std::string> Windows;  // none: no form that cmd and PowerShell both leave alone
};

const TWordCase WordCases[] = {
    {"fw.hex.COM1.20261213T093000Z.eeprom.hex", "fw.hex.COM1.20261213T093000Z.eeprom.hex",
     "fw.hex.COM1.20261213T093000Z.eeprom.hex"},
    {"COM1", "COM1", "COM1"},
    {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
    {"C:\\Karven\\fw.hex", "'C:\\Karven\\fw.hex'", "C:\\Karven\\fw.hex"},
    {"C:\\Service Files\\fw.hex", "'C:\\Service Files\\fw.hex'", "\"C:\\Service Files\\fw.hex\""},
    {"/srv/bench files/fw.hex", "'/srv/bench files/fw.hex'", "\"/srv/bench files/fw.hex\""},
    {"fw'q.hex", "'fw'\\''q.hex'", "\"fw'q.hex\""},
    {"fw{1,2}.hex", "'fw{1,2}.hex'", "\"fw{1,2}.hex\""},
    {"a&b|c;d(e)<f>^g!.hex", "'a&b|c;d(e)<f>^g!.hex'", "\"a&b|c;d(e)<f>^g!.hex\""},
    {"Pr\xC3\xBC"
     "fung.hex",
     "'Pr\xC3\xBC"
     "fung.hex'",
     "\"Pr\xC3\xBC"
     "fung.hex\""},
    {"*.hex", "'*.hex'", "\"*.hex\""},
    {"~/fw.hex", "'~/fw.hex'", "\"~/fw.hex\""},
    // What one of the two Windows shells would change, or could not hold.
    {"fw$(touch X).hex", "'fw$(touch X).hex'", std::nullopt},
    {"fw`id`.hex", "'fw`id`.hex'", std::nullopt},
    {"fw%PATH%.hex", "'fw%PATH%.hex'", std::nullopt},
    {"fw\".hex", "'fw\".hex'", std::nullopt},
    {"fw\xE2\x80\x9Cq\xE2\x80\x9D.hex", "'fw\xE2\x80\x9Cq\xE2\x80\x9D.hex'", std::nullopt},
    {"fw\tx.hex", "'fw\tx.hex'", std::nullopt},
    {"C:\\bench\\", "'C:\\bench\\'", "C:\\bench\\"},
    // Quoted, a backslash before the closing quote would escape it.
    {"C:\\bench files\\", "'C:\\bench files\\'", std::nullopt},
    {"", "''", std::nullopt},
};

// Both forms are tested on every build: each system's build prints one.
TEST(ShellWord, EachSystemsFormKeepsTheNameOneWordOrHasNone) {
  for (const TWordCase& c : WordCases) {
    EXPECT_EQ(PosixShellWord(c.Text), c.Posix) << c.Text;
    EXPECT_EQ(CmdAndPowerShellWord(c.Text), c.Windows) << c.Text;
    const std::optional<std::string> own = ShellWord(c.Text);
    EXPECT_TRUE(own == std::optional<std::string>(c.Posix) || own == c.Windows) << c.Text;
  }
}

TEepromKept Kept(const std::string& file, const std::string& port, TPortSet ports) {
  TEepromKept kept;
  kept.Fate = TEepromFate::OnlyInCopy;
  kept.File = file;
  kept.Port = port;
  kept.Ports = ports;
  return kept;
}

const std::string Copy = "fw.hex.COM1.20261213T093000Z.eeprom.hex";

TEST(WriteBackLine, ReachesTheSamePortsOrSaysThatNoCommandDoes) {
  EXPECT_EQ(WriteBackLine(Kept(Copy, "COM1", TPortSet::System)),
            "To write it back: karven-cli program --eeprom " + Copy + " --port COM1");
  EXPECT_EQ(WriteBackLine(Kept(Copy, "COM1", TPortSet::Simulated)),
            "To write it back: karven-cli program --eeprom " + Copy + " --port COM1 --sim");
  // The demo window's boards live in its process: a command would write
  // karven-cli --sim's board of the same name, another one.
  const std::string demo = WriteBackLine(Kept(Copy, "COM1", TPortSet::DemoWindow));
  EXPECT_THAT(demo, HasSubstr("No command can write it back"));
  EXPECT_THAT(demo, Not(HasSubstr("karven-cli")));
  // Both messages that name a copy give the same line.
  TOutcome waiting = Outcome(TOutcomeKind::EepromCopyWaiting);
  waiting.Eeprom = Kept(Copy, "COM1", TPortSet::Simulated);
  EXPECT_THAT(OutcomeMessage(waiting), HasSubstr(WriteBackLine(waiting.Eeprom)));
  EXPECT_THAT(EepromFateText(waiting.Eeprom), HasSubstr(WriteBackLine(waiting.Eeprom)));
}

TEST(WriteBackLine, ANameThatLooksLikeAnOptionStaysTheFile) {
  EXPECT_EQ(WriteBackLine(Kept("-" + Copy, "COM1", TPortSet::System)),
            "To write it back: karven-cli program --eeprom ./-" + Copy + " --port COM1");
}

TEST(WriteBackLine, ANameThisSystemsShellWouldChangeIsNeverPrintedAsACommand) {
  for (const std::string name : {"C:\\fw$1.hex.COM1.x.eeprom.hex", "C:\\fw%PATH%.hex.COM1.x.eeprom.hex"}) {
    const std::string line = WriteBackLine(Kept(name, "COM1", TPortSet::System));
    if (const std::optional<std::string> word = ShellWord(name))
      EXPECT_EQ(line, "To write it back: karven-cli program --eeprom " + *word + " --port COM1");
    else
      EXPECT_EQ(line,
                "To write it back, rename the copy without %, $, ` and quotes, which the shell would change, then: "
                "karven-cli program --eeprom NEW-NAME --port COM1");
  }
}

// The printed command, pasted into the shell, hands karven-cli the copy's
// and the port's names unchanged, and runs nothing else.
TEST(WriteBackLine, PastedIntoTheShellGivesKarvenCliTheNamesAsTheyAre) {
  const char* const files[] = {"fw$(touch X).hex",
                               "fw\".hex",
                               "fw\\x.hex",
                               "fw`touch Y`.hex",
                               "fw{1,2}.hex",
                               "fw  two blanks\t.hex",
                               "-fw.hex",
                               "fw'q'.hex",
                               "fw;touch Z&.hex",
                               "*",
                               "~",
                               "Pr\xC3\xBC"
                               "fung \xE9\xFF.hex",
                               "/srv/bench files/fw!$HOME.hex"};
  for (const char* file : files) {
    for (const char* port : {"COM1", "/dev/serial/by-id/usb-FTDI port 0"}) {
      const std::string line = WriteBackLine(Kept(file, port, TPortSet::Simulated));
      const std::string command = line.substr(line.find("karven-cli"));
      const std::optional<TPastedCommand> pasted = PasteIntoShell(command, "karven-cli");
      if (!pasted) GTEST_SKIP() << "no POSIX shell on this system";
      const std::string named = file[0] == '-' ? std::string("./") + file : std::string(file);
      EXPECT_TRUE(pasted->Ran) << command;
      EXPECT_THAT(pasted->Arguments,
                  ElementsAreArray(std::vector<std::string>{"program", "--eeprom", named, "--port", port, "--sim"}))
          << command;
      EXPECT_THAT(pasted->Made, IsEmpty()) << command;
    }
  }
}
}  // namespace
