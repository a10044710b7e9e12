// karven-cli's EEPROM commands and options against the simulated ports:
// read, program and verify --eeprom, program --keep-eeprom and --lock, and
// every refusal before anything is written or erased.

#include "tests/cli/cli_fixture.h"

#include "engine/files/eeprom_file.h"
#include "tests/support/hex_text.h"
#include "tests/support/object_file_writer.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {
using ::testing::HasSubstr;

// What the 90S8515 on COM1 keeps: a serial number, calibration, settings.
std::vector<std::uint8_t> DeviceData(std::size_t bytes = 512) {
  std::vector<std::uint8_t> data(bytes, 0xFF);
  for (std::size_t i = 0; i < 48; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  data[511 % bytes] = 0x00;
  return data;
}

class TEepromCliTest : public TCliTest {
protected:
  TAvrTarget& Com1() { return Environment.Target("COM1"); }
  std::vector<std::uint8_t> FileBytes(const std::string& name, int size = 512) {
    const TEepromFileResult loaded = LoadEepromFile(PathOf(name), size);
    EXPECT_TRUE(loaded.Ok()) << loaded.Message;
    std::vector<std::uint8_t> bytes;
    for (const auto& b : loaded.Image.Bytes) bytes.push_back(b.value_or(0xEE));
    return bytes;
  }
};

TEST_F(TEepromCliTest, ReadSavesTheWholeEepromAndVerifyComparesIt) {
  Com1().SetEeprom(DeviceData());
  ASSERT_EQ(Run({"read", "--eeprom", PathOf("saved.hex"), "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(FileBytes("saved.hex"), DeviceData());
  EXPECT_EQ(Run({"verify", "--eeprom", PathOf("saved.hex"), "--port", "COM1"}), 0) << Err;

  Com1().SetEeprom({0xA0, 0x00});
  EXPECT_EQ(Run({"verify", "--eeprom", PathOf("saved.hex"), "--port", "COM1"}), 8);
  EXPECT_THAT(Out, HasSubstr("  byte 0001: controller 00, file A1\n"));
  EXPECT_THAT(Err, HasSubstr("COM1: 48 of 512 bytes differ"));
  EXPECT_EQ(Com1().EraseCount(), 0);
}

TEST_F(TEepromCliTest, ProgramWritesTheFilesBytesWithoutErasingOnEveryLink) {
  Com1().SetFlash({0x12, 0x34});
  for (const char* link : {"", "--fast", "--ftdi"}) {
    Com1().SetEeprom({0x01, 0x02, 0x03});
    const std::string file = WriteFile("data.eep", HexData(0x0001, {0x80, 0x7F}) + HexData(0x01FF, {0x5A}) + HexEnd());
    std::vector<std::string> args{"program", "--eeprom", file, "--port", "COM1"};
    if (*link) args.push_back(link);
    ASSERT_EQ(Run(args), 0) << Err;
    const std::vector<std::uint8_t>& e = Com1().Eeprom();
    EXPECT_EQ((std::vector<std::uint8_t>(e.begin(), e.begin() + 4)),
              (std::vector<std::uint8_t>{0x01, 0x80, 0x7F, 0xFF}));
    EXPECT_EQ(e[0x1FF], 0x5A);
    EXPECT_EQ(Run({"verify", "--eeprom", file, "--port", "COM1"}), 0) << Err;
  }
  EXPECT_EQ(Com1().EraseCount(), 0);
  EXPECT_EQ(Com1().Flash()[1], 0x34);
}

// On a port with no FTDI adapter behind it the EEPROM's program refuses the
// board as the flash's does, before a single instruction, in the same words.
TEST_F(TEepromCliTest, ProgramWithFtdiRefusesAPortWithoutAnAdapterAsTheFlashsProgramDoes) {
  const std::string image = WriteFile("data.eep", HexData(0x0001, {0x80}) + HexEnd());
  const std::string firmware = WriteFile("firmware.hex", ProgramHex(8));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"program", firmware, "--port", "COM3", "--ftdi"},
        std::vector<std::string>{"program", "--eeprom", image, "--port", "COM3", "--ftdi"}}) {
    EXPECT_EQ(Run(args), 4) << args[1];
    EXPECT_THAT(Err, HasSubstr("COM3: FTDI link not available!")) << args[1];
    EXPECT_THAT(Err, ::testing::Not(HasSubstr("FTDI adapter failed"))) << args[1];
  }
  EXPECT_EQ(Environment.Target("COM3").InstructionCount(), 0);
}

struct TBadEepromFile {
  const char* Name;
  std::string Text;
  const char* Reason;
};

void PrintTo(const TBadEepromFile& c, std::ostream* os) { *os << c.Name; }

std::string ObjectFile() {
  const std::vector<std::uint8_t> bytes = TObjectFileWriter().Word(0, 0x1234).Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string LargerThanTheEeprom() {
  std::string text;
  for (std::uint16_t at = 0; at < 1024; at += 16) text += HexData(at, std::vector<std::uint8_t>(16, 0x42));
  return text + HexEnd();
}

class WrongEepromInput : public TEepromCliTest, public ::testing::WithParamInterface<TBadEepromFile> {};

TEST_P(WrongEepromInput, IsRefusedWithItsReasonAndNothingChanges) {
  Com1().SetEeprom(DeviceData());
  const std::string file = WriteFile("bad.eep", GetParam().Text);
  EXPECT_EQ(Run({"program", "--eeprom", file, "--port", "COM1"}), 3);
  EXPECT_THAT(Err, HasSubstr(GetParam().Reason));
  EXPECT_EQ(Com1().Eeprom(), DeviceData());
  EXPECT_EQ(Com1().EraseCount(), 0);
}

const TBadEepromFile BadEepromFiles[] = {
    {"LargerThanThePartsEeprom", LargerThanTheEeprom(), "the controller has 512 bytes of EEPROM"},
    {"DataPastItsEnd", HexData(0x0200, {0x01}) + HexEnd(), "data at address 0x0200"},
    {"AnObjectFile", ObjectFile(), "not an Intel HEX file"},
};

INSTANTIATE_TEST_SUITE_P(Files, WrongEepromInput, ::testing::ValuesIn(BadEepromFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TEepromCliTest, ProgramKeepsTheEepromAcrossTheUpdateAndRemovesItsCopyOnceItIsBack) {
  Com1().SetEeprom(DeviceData());
  const std::string file = WriteFile("firmware.hex", ProgramHex(64));
  ASSERT_EQ(Run({"program", file, "--port", "COM1", "--keep-eeprom"}), 0) << Err;
  EXPECT_EQ(FlashWords(Com1(), 64), ProgramWords(64));
  EXPECT_EQ(Com1().Eeprom(), DeviceData());
  EXPECT_EQ(Com1().EraseCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(PathOf("firmware.hex.COM1.20260102T030405Z.eeprom.hex")));
}

TEST_F(TEepromCliTest, ALockedControllerIsNotErasedUnlessLosingTheEepromIsAccepted) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(16));
  EXPECT_EQ(Run({"program", file, "--port", "COM3", "--keep-eeprom"}), 6);
  EXPECT_THAT(Err, HasSubstr("COM3: EEPROM Error! The controller is locked"));
  EXPECT_THAT(Err, HasSubstr("Nothing was erased."));
  EXPECT_EQ(Environment.Target("COM3").EraseCount(), 0);

  EXPECT_EQ(Run({"program", file, "--port", "COM3", "--keep-eeprom", "--lose-eeprom"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM3"), 16), ProgramWords(16));
}

TEST_F(TEepromCliTest, EachBoardKeepsItsOwnEeprom) {
  Com1().SetEeprom(DeviceData());
  const std::string file = WriteFile("firmware.hex", ProgramHex(16));
  ASSERT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM3", "--keep-eeprom", "--lose-eeprom"}), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), DeviceData());
  // COM3 was locked: its EEPROM went with the erase, and the run says so.
  EXPECT_THAT(Err, HasSubstr("COM3: EEPROM lost: the controller was locked"));
  EXPECT_THAT(Out, HasSubstr("COM1: OK; EEPROM saved: 512 bytes, EEPROM restored"));
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
    EXPECT_FALSE(entry.path().string().ends_with(".eeprom.hex")) << entry.path();
}

TEST_F(TEepromCliTest, CtrlCBetweenTheEraseAndTheWriteBackLeavesTheSavedEepromInItsFile) {
  Com1().SetEeprom(DeviceData());
  TSteppedClock& clock = Environment.Rig("COM1").Clock;
  clock.ActAtByteWrite = 20;  // in the middle of the flash
  clock.Act = [this] { Stop = true; };
  const std::string file = WriteFile("firmware.hex", ProgramHex(64));
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--keep-eeprom"}), 130);
  EXPECT_EQ(Com1().EraseCount(), 1);
  EXPECT_EQ(Com1().Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_EQ(FileBytes("firmware.hex.COM1.20260102T030405Z.eeprom.hex"), DeviceData());

  // And it goes back with program --eeprom.
  Stop = false;
  clock.ActAtByteWrite = -1;
  ASSERT_EQ(Run({"program", "--eeprom", PathOf("firmware.hex.COM1.20260102T030405Z.eeprom.hex"), "--port", "COM1"}), 0)
      << Err;
  EXPECT_EQ(Com1().Eeprom(), DeviceData());
}

TEST_F(TEepromCliTest, LockedAfterProgramInfoAndReadSeeALockedController) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(16));
  ASSERT_EQ(Run({"info", "--port", "COM1"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("  Lock bits:  mode 1 or 2 (this controller cannot tell which)\n"));

  ASSERT_EQ(Run({"program", file, "--port", "COM1", "--lock"}), 0) << Err;
  EXPECT_EQ(Com1().LockMode(), 3);
  EXPECT_EQ(Run({"info", "--port", "COM1"}), 6);
  EXPECT_THAT(
      Out,
      HasSubstr("  Locked:     yes (program erases it first)\n  Lock bits:  mode 3 (no programming, no reading)\n"));
  EXPECT_EQ(Run({"read", PathOf("flash.hex"), "--port", "COM1"}), 6);
  EXPECT_EQ(Run({"read", "--eeprom", PathOf("eeprom.hex"), "--port", "COM1"}), 6);
  EXPECT_THAT(Err, HasSubstr("Locked controller!"));
  EXPECT_FALSE(std::filesystem::exists(PathOf("eeprom.hex")));
}

TEST_F(TEepromCliTest, InfoReadsTheLockBitsOfTheControllersThatCanTellThem) {
  TAvrTarget& com3 = Environment.Target("COM3");
  ASSERT_EQ(Run({"program", "--eeprom", WriteFile("e.hex", HexData(0, {1}) + HexEnd()), "--port", "COM3"}), 6);
  ASSERT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(4)), "--port", "COM3"}), 0) << Err;
  EXPECT_EQ(com3.LockMode(), 1);
  ASSERT_EQ(Run({"info", "--port", "COM3"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("  Lock bits:  mode 1 (not locked)\n"));
}

struct TUsageCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Error;
};

void PrintTo(const TUsageCase& c, std::ostream* os) { *os << c.Name; }

class EepromOptionUsage : public TCliTest, public ::testing::WithParamInterface<TUsageCase> {};

TEST_P(EepromOptionUsage, IsRefusedBeforeAnyBoardIsTouched) {
  EXPECT_EQ(Run(GetParam().Args), 2);
  EXPECT_THAT(Err, HasSubstr(GetParam().Error));
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
}

const TUsageCase UsageCases[] = {
    {"KeepWithVerify", {"verify", "f.hex", "--port", "COM1", "--keep-eeprom"}, "--keep-eeprom goes with program FILE"},
    {"KeepWithProgramEeprom",
     {"program", "--eeprom", "f.hex", "--port", "COM1", "--keep-eeprom"},
     "--keep-eeprom goes with program FILE"},
    {"LoseAlone", {"program", "f.hex", "--port", "COM1", "--lose-eeprom"}, "--lose-eeprom goes with --keep-eeprom"},
    {"LockWithRead", {"read", "f.hex", "--port", "COM1", "--lock"}, "--lock goes with program"},
    {"EepromWithInfo", {"info", "--port", "COM1", "--eeprom"}, "--eeprom goes with read, program or verify"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, EepromOptionUsage, ::testing::ValuesIn(UsageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
