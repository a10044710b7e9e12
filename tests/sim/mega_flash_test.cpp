// The ATmega successors' flash: loaded into the page buffer, written a page
// at a time, polled while the page is written, and the misuses the model
// refuses and counts.

#include "mega_parts.h"

namespace {

using EachMega = MegaPart;

TEST_P(EachMega, DescribesItselfAndAnswersItsSignature) {
  const TAvrPartInfo& info = Sim.Target->Info();
  EXPECT_EQ(info.Signature, GetParam().Signature);
  EXPECT_EQ(info.FlashWords, GetParam().FlashWords);
  EXPECT_EQ(info.PageWords, GetParam().PageWords);
  EXPECT_EQ(info.EepromBytes, GetParam().EepromBytes);
  EXPECT_EQ(Sim.Target->Flash().size(), 2u * GetParam().FlashWords);
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(Sim.Master.Signature(i), GetParam().Signature[i]) << int{i};
}

TEST_P(EachMega, APageLoadedAndWrittenReadsBack) {
  const std::uint32_t first = Page(3);
  std::vector<std::uint16_t> words;
  for (int i = 0; i < GetParam().PageWords; ++i) words.push_back(static_cast<std::uint16_t>(0x8000 | (i << 4) | 0x5));
  LoadWords(first, words);
  // Loaded is not written: the AT90S byte write is only a load here.
  EXPECT_EQ(Sim.Target->Flash()[2 * first], 0xFF);
  Sim.Master.WritePage(first + 7);  // any word of the page names it
  Sim.Clock.Advance(PageMicros);
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(ReadWord(first + i), words[i]) << i;
  EXPECT_EQ(ReadWord(first - 1), 0xFFFF);
  EXPECT_EQ(ReadWord(first + words.size()), 0xFFFF);
  EXPECT_EQ(Sim.Target->Misuses(), 0);
}

TEST_P(EachMega, WordsNotLoadedKeepTheirContents) {
  Sim.Target->SetFlash(std::vector<std::uint8_t>(2 * GetParam().FlashWords, 0x3C));
  LoadWords(Page(1) + 2, {0x1234});
  Sim.Master.WritePage(Page(1));
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(ReadWord(Page(1) + 2), 0x1234 & 0x3C3C);  // programming only clears bits
  EXPECT_EQ(ReadWord(Page(1) + 3), 0x3C3C);
}

TEST_P(EachMega, APageWriteWithNothingLoadedIsRefusedAndCounted) {
  Sim.Master.WritePage(Page(0));
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::EmptyPageWrite), 1);
  // Not taken, so not busy: the next page goes in at once.
  LoadWords(Page(1), {0x0102});
  Sim.Master.WritePage(Page(1));
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(ReadWord(Page(1)), 0x0102);
  // The buffer is empty again after a page write.
  Sim.Master.WritePage(Page(2));
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::EmptyPageWrite), 2);
  EXPECT_EQ(Sim.Target->Misuses(), 2);
}

TEST_P(EachMega, LoadsAndPageWritesWhileBusyAreRefusedAndCounted) {
  LoadWords(Page(0), {0x1111});
  Sim.Master.WritePage(Page(0));
  LoadWords(Page(1), {0x2222});
  Sim.Master.WritePage(Page(1));
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::WhileBusy), 3);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(ReadWord(Page(0)), 0x1111);
  EXPECT_EQ(ReadWord(Page(1)), 0xFFFF);
  Sim.Master.WritePage(Page(1));  // the refused loads left nothing
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::EmptyPageWrite), 1);
}

TEST_P(EachMega, ThePageBeingWrittenReads0xFFAndOtherPagesAnswer) {
  Sim.Target->SetFlash({0x42, 0x24});
  LoadWords(Page(2), {0x0000, 0x0000});
  Sim.Master.WritePage(Page(2));
  EXPECT_EQ(Sim.Master.Read(2 * Page(2)), 0xFF);
  EXPECT_EQ(Sim.Master.Read(2 * (Page(3) - 1) + 1), 0xFF);  // the last byte of the page
  EXPECT_EQ(ReadWord(0), 0x2442);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(ReadWord(Page(2)), 0x0000);
}

// tWD_FLASH is 4.5 ms, longer than the AT90S's 4 ms.
TEST_P(EachMega, APageKeepsThePartBusyForTheFlashWriteTime) {
  LoadWords(Page(0), {0x0000});
  Sim.Master.WritePage(Page(0));
  Sim.Clock.Advance(4'000);
  EXPECT_EQ(Sim.Master.Read(0), 0xFF);
  Sim.Clock.Advance(PageMicros - 4'000);
  EXPECT_EQ(Sim.Master.Read(0), 0x00);
}

TEST_P(EachMega, AHighByteBeforeItsLowByteIsRefusedAndCounted) {
  const std::uint32_t word = Page(1) + 1;
  Sim.Master.Write(2 * word + 1, 0x12);
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::HighBeforeLow), 1);
  Sim.Master.Write(2 * word, 0x34);
  Sim.Master.Write(2 * word + 1, 0x56);
  Sim.Master.Write(2 * (word + 1) + 1, 0x78);  // the low byte of another word does not count
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::HighBeforeLow), 2);
  Sim.Master.WritePage(word);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(ReadWord(word), 0x5634);
  EXPECT_EQ(ReadWord(word + 1), 0xFFFF);
}

// A real part would wrap to the start of the flash; the model refuses.
TEST_P(EachMega, AddressesBeyondTheFlashAreRefusedAndCounted) {
  Sim.Target->SetFlash({0x11, 0x22});
  const std::uint32_t beyond = FlashWords();
  Sim.Master.Write(2 * beyond, 0x00);
  Sim.Master.WritePage(beyond);
  EXPECT_EQ(Sim.Master.Read(2 * beyond + 1), 0x00);  // the echo of the address byte, not 0x22
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::BeyondFlash), 3);
  EXPECT_EQ(Sim.Target->Misuses(), 3);
  EXPECT_EQ(ReadWord(0), 0x2211);
  EXPECT_EQ(ReadWord(beyond - 1), 0xFFFF);
}

TEST_P(EachMega, ReadsAndTheLockBitsAreAnsweredWhileAPageIsWritten) {
  LoadWords(Page(0), {0xAAAA});
  Sim.Master.WritePage(Page(0));
  EXPECT_EQ(Sim.Master.ReadEeprom(3), 0xFF);
  EXPECT_EQ(Sim.Master.ReadLockAndFuses(), 0xFF);
  EXPECT_EQ(Sim.Master.Signature(1), GetParam().Signature[1]);
  EXPECT_EQ(Sim.Target->Misuses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, EachMega, ::testing::ValuesIn(MegaCases), MegaTestName);

class MegaFlash : public ::testing::Test {
protected:
  MegaFlash() { Sim.Start(); }
  TTargetFixture Sim{TAvrPart::ATmega16};
};

TEST_F(MegaFlash, StuckBitsReadZeroThroughAPageWrite) {
  Sim.Target->SetStuckLow(2 * 65, 0x81);
  Sim.Master.Write(2 * 65, 0xFF);
  Sim.Master.Write(2 * 65 + 1, 0x0F);
  Sim.Master.WritePage(64);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(Sim.Master.Read(2 * 65), 0x7E);
  EXPECT_EQ(Sim.Master.Read(2 * 65 + 1), 0x0F);
}

TEST_F(MegaFlash, TheWriteTimeSetIsThePagesAndLeavesTheEepromsAlone) {
  Sim.Target->SetWriteTime(3 * PageMicros);
  Sim.Master.Write(0, 0x00);
  Sim.Master.WritePage(0);
  Sim.Clock.Advance(2 * PageMicros);
  EXPECT_EQ(Sim.Master.Read(0), 0xFF);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(Sim.Master.Read(0), 0x00);
  Sim.Master.WriteEeprom(0, 0x12);
  Sim.Clock.Advance(MegaEepromMicros);
  EXPECT_EQ(Sim.Master.ReadEeprom(0), 0x12);
}

TEST_F(MegaFlash, TheEraseEmptiesThePageBuffer) {
  Sim.Master.Write(0, 0x00);
  Sim.Master.Erase();
  Sim.Clock.Advance(MegaEraseMicros);
  Sim.Master.WritePage(0);
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::EmptyPageWrite), 1);
}

TEST_F(MegaFlash, PollReadyBusyAnswersThroughWritesAndTheErase) {
  const TInstruction poll{0xF0, 0x00, 0x00, 0x00};
  EXPECT_EQ(Sim.Master.Send(poll)[3], 0x00);
  Sim.Master.Write(0, 0x00);
  Sim.Master.WritePage(0);
  EXPECT_EQ(Sim.Master.Send(poll)[3], 0x01);
  Sim.Clock.Advance(PageMicros);
  EXPECT_EQ(Sim.Master.Send(poll)[3], 0x00);
  Sim.Master.Erase();
  EXPECT_EQ(Sim.Master.Send(poll)[3], 0x01);
  Sim.Clock.Advance(MegaEraseMicros);
  EXPECT_EQ(Sim.Master.Send(poll)[3], 0x00);
  EXPECT_EQ(Sim.Target->Misuses(), 0);
}

TEST(MegaWithoutPoll, EchoesPollReadyBusy) {
  TTargetFixture sim(TAvrPart::ATmega8515);
  sim.Start();
  EXPECT_EQ(sim.Master.Send({0xF0, 0x00, 0x07, 0x00})[3], 0x07);
}

// The AT90S parts keep their byte writes and never count a misuse.
TEST(At90sMisuses, AreNeverCounted) {
  TTargetFixture sim(TAvrPart::AT90S8515);
  sim.Start();
  sim.Master.Write(1, 0x00);
  sim.Master.Write(2 * 4096 + 3, 0x00);
  sim.Master.Send({0x4C, 0x00, 0x00, 0x00});
  EXPECT_EQ(sim.Target->Misuses(), 0);
  EXPECT_EQ(sim.Target->Flash()[1], 0x00);
}

}  // namespace
