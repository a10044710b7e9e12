// Updates that keep the controller's EEPROM, and lock it when asked, on the
// simulated controllers over both links.

#include "engine/reset_displays.h"
#include "engine/files/eeprom_file.h"
#include "engine/links/make_link.h"
#include "engine/procedures/update_procedure.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/object_file_writer.h"
#include "tests/engine/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class EepromUpdateTest : public TEngineTest {
protected:
  EepromUpdateTest() {
    ResetDisplays(Window);
    Engine.KeepEeprom = true;
  }

  TAvrTarget& Controller(TAvrPart part, TAvrLock lock = TAvrLock::None) {
    TAvrTarget& target = AttachTarget(part, lock);
    target.SetFlash(std::vector<std::uint8_t>(64, 0x00));  // an old firmware
    Stored = std::vector<std::uint8_t>(static_cast<std::size_t>(target.Info().EepromBytes));
    for (std::size_t i = 0; i < Stored.size(); ++i) Stored[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0xFF : i * 13 + 1);
    target.SetEeprom(Stored);
    return target;
  }

  void WriteProgram() {
    TObjectFileWriter file;
    for (std::uint32_t w = 0; w < 40; ++w) file.Word(w, static_cast<std::uint16_t>(w * 0x0301 + 0x1234));
    file.WriteTo(Folder / "program.obj");
    Window.FileName = (Folder / "program.obj").string();
  }

  TOutcome Update(TLinkKind kind = TLinkKind::Default) {
    WriteProgram();
    const std::unique_ptr<TLink> link = MakeLink(kind, Port, Clock);
    return RunUpdate(Engine, *link);
  }

  void ExpectFlashHoldsTheProgram() const {
    const std::vector<std::uint8_t>& flash = Target->Flash();
    EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + 80, Engine.FlashImage.begin()));
    EXPECT_TRUE(std::all_of(flash.begin() + 80, flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
  }

  std::vector<std::uint8_t> SavedFile() const {
    const TEepromFileResult saved = LoadEepromFile(Window.FileName + ".eeprom.hex", static_cast<int>(Stored.size()));
    EXPECT_TRUE(saved.Ok()) << saved.Message;
    std::vector<std::uint8_t> bytes;
    for (const auto& b : saved.Image.Bytes) bytes.push_back(b.value_or(0));
    return bytes;
  }

  std::string BoxText() const { return Window.ErrorBoxes.empty() ? "" : Window.ErrorBoxes.front().Text; }

  std::vector<std::uint8_t> Stored;
  TTempFolder Folder;
};

struct TKeepCase {
  const char* Name;
  TAvrPart Part;
  TLinkKind Link;
};

void PrintTo(const TKeepCase& c, std::ostream* os) { *os << c.Name; }

class KeepAcrossTheUpdate : public EepromUpdateTest, public ::testing::WithParamInterface<TKeepCase> {};

TEST_P(KeepAcrossTheUpdate, FlashAndEepromHoldWhatTheyShouldByteForByte) {
  Controller(GetParam().Part);
  const TOutcome outcome = Update(GetParam().Link);
  ASSERT_TRUE(outcome.Ok()) << BoxText();
  ExpectFlashHoldsTheProgram();
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_EQ(Target->EraseCount(), 1);
  EXPECT_EQ(SavedFile(), Stored);
  EXPECT_THAT(Window.Memo1, Contains("EEPROM saved: " + std::to_string(Stored.size()) + " bytes"));
  EXPECT_THAT(Window.Memo1, Contains("EEPROM restored"));
  EXPECT_FALSE(Port.Connected());
}

const TKeepCase KeepCases[] = {
    {"AT90S4414Default", TAvrPart::AT90S4414, TLinkKind::Default}, {"AT90S4414Fast", TAvrPart::AT90S4414, TLinkKind::Fast},
    {"AT90S4434Default", TAvrPart::AT90S4434, TLinkKind::Default}, {"AT90S4434Fast", TAvrPart::AT90S4434, TLinkKind::Fast},
    {"AT90S8515Default", TAvrPart::AT90S8515, TLinkKind::Default}, {"AT90S8515Fast", TAvrPart::AT90S8515, TLinkKind::Fast},
    {"AT90S8535Default", TAvrPart::AT90S8535, TLinkKind::Default}, {"AT90S8535Fast", TAvrPart::AT90S8535, TLinkKind::Fast},
};

INSTANTIATE_TEST_SUITE_P(PartsAndLinks, KeepAcrossTheUpdate, ::testing::ValuesIn(KeepCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EepromUpdateTest, WithoutTheOptionTheEepromGoesWithTheErase) {
  Engine.KeepEeprom = false;
  Controller(TAvrPart::AT90S8515);
  ASSERT_TRUE(Update().Ok()) << BoxText();
  EXPECT_EQ(Target->Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_FALSE(std::filesystem::exists(Window.FileName + ".eeprom.hex"));
  EXPECT_THAT(Window.Memo1, Not(Contains("EEPROM restored")));
}

TEST_F(EepromUpdateTest, ALockedPartIsNotErasedAndTheMessageSaysWhy) {
  Controller(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromLocked);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_THAT(BoxText(), HasSubstr("locked"));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
  EXPECT_FALSE(Port.Connected());
}

TEST_F(EepromUpdateTest, ALockedPartIsErasedWhenLosingTheEepromWasAccepted) {
  Engine.EepromLossAccepted = true;
  Controller(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  ASSERT_TRUE(Update().Ok()) << BoxText();
  ExpectFlashHoldsTheProgram();
  EXPECT_THAT(Window.Memo1, Contains("EEPROM lost: the controller was locked"));
  EXPECT_THAT(Window.Memo1, Not(Contains("EEPROM restored")));
}

TEST_F(EepromUpdateTest, AFailedWriteBackNamesTheFileThatHoldsTheSavedEeprom) {
  Controller(TAvrPart::AT90S8515);
  // A byte that wears out during the update: it no longer holds a 1 in bit 1.
  Window.OnProcessMessages = [this] {
    if (Window.Status == "Writing EEPROM...") Target->SetEepromStuckLow(0x101, 0x02);
  };
  const TOutcome outcome = Update(TLinkKind::Fast);
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromNotRestored);
  EXPECT_EQ(outcome.Address, 0x101);
  EXPECT_THAT(BoxText(), HasSubstr("not written back"));
  EXPECT_THAT(BoxText(), HasSubstr(Window.FileName + ".eeprom.hex"));
  EXPECT_EQ(SavedFile(), Stored);
  ExpectFlashHoldsTheProgram();
  EXPECT_FALSE(Port.Connected());
}

TEST_F(EepromUpdateTest, AnEepromThatCannotBeSavedStopsTheUpdateBeforeTheErase) {
  Controller(TAvrPart::AT90S4414);
  Engine.EepromSaveName = (Folder / "missing-folder" / "saved.hex").string();
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromNotSaved);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_THAT(BoxText(), HasSubstr("saved.hex"));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
}

TEST_F(EepromUpdateTest, TheLockBitsAreSetAfterASuccessfulUpdateWhenAsked) {
  Engine.KeepEeprom = false;
  Engine.LockAfterUpdate = true;
  Controller(TAvrPart::AT90S8515);
  ASSERT_TRUE(Update(TLinkKind::Fast).Ok()) << BoxText();
  EXPECT_EQ(Target->LockMode(), 3);
  ExpectFlashHoldsTheProgram();
  EXPECT_THAT(Window.Memo1, Contains("Controller locked"));
}

TEST_F(EepromUpdateTest, AFailedUpdateDoesNotLock) {
  Engine.LockAfterUpdate = true;
  Controller(TAvrPart::AT90S8515);
  Target->SetStuckLow(3, 0x01);
  EXPECT_EQ(Update().Kind, TOutcomeKind::Mismatch);
  EXPECT_EQ(Target->LockMode(), 1);
}

}  // namespace
