// Every command over each USB-serial adapter the simulated port can stand
// for (sim/sim_adapter.h), at report intervals up to 2.5 ms and past it,
// with line changes from a quarter to two milliseconds: the controller and
// every file hold what the tool says, and a port too late for the tool is
// refused before anything is erased.

#include "engine/links/make_link.h"
#include "engine/outcome_words.h"
#include "engine/procedures/eeprom_procedure.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/read_procedure.h"
#include "engine/procedures/update_procedure.h"
#include "engine/procedures/update_options.h"
#include "engine/procedures/verify_procedure.h"
#include "sim/sim_adapter.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>

namespace {
using ::testing::HasSubstr;

struct TAdapterCase {
  TSimAdapterKind Kind;
  std::int64_t ChangeMicros;
  std::int64_t ReportMicros;  // the reporting chips'; 0 for the others
};

enum class TJob { Info, Program, ProgramFast, Verify, Read, ReadEeprom, KeepUpdate };

// Up to this interval every command must come out right; past it, right
// or refused.
constexpr std::int64_t LongestServedReportMicros = 2'500;
constexpr int ProgramWords = 40;

std::uint8_t OldEepromByte(std::size_t i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 0xFF : i * 13 + 1); }

class AdapterTest : public TEngineTest, public ::testing::WithParamInterface<std::tuple<TAdapterCase, TJob>> {
protected:
  AdapterTest() {
    Observer.ResetDisplays();
    const TAdapterCase& adapter = std::get<0>(GetParam());
    Backend.SetAdapter(SimAdapter(adapter.Kind, adapter.ChangeMicros, adapter.ReportMicros), Clock);
    TAvrTarget& target = AttachTarget(TAvrPart::AT90S4414);
    target.SetFlash(std::vector<std::uint8_t>(64, 0x00));  // an old firmware
    std::vector<std::uint8_t> eeprom(static_cast<std::size_t>(target.Info().EepromBytes));
    for (std::size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = OldEepromByte(i);
    target.SetEeprom(eeprom);
    OldFlash = target.Flash();
    OldEeprom = target.Eeprom();
    TObjectFileWriter file;
    for (std::uint32_t w = 0; w < ProgramWords; ++w) file.Word(w, static_cast<std::uint16_t>(w * 0x0301 + 0x1234));
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
    Options.Port = PortName;
    Options.StartedUtc = "2026-12-13T12:34:56Z";
    Options.CopyIndex = (Folder / "waiting").string();
  }

  bool MayBeRefused() const { return std::get<0>(GetParam()).ReportMicros > LongestServedReportMicros; }

  std::unique_ptr<TLink> NewLink(TLinkKind kind = TLinkKind::Default) { return MakeLink(kind, Port, Clock); }

  // The image as the update loads it, for the jobs that do not program.
  std::vector<std::uint8_t> ProgramImage() const {
    std::vector<std::uint8_t> image(OldFlash.size(), 0xFF);
    for (int w = 0; w < ProgramWords; ++w) {
      const auto word = static_cast<std::uint16_t>(w * 0x0301 + 0x1234);
      image[2 * static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(word & 0xFF);
      image[2 * static_cast<std::size_t>(w) + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return image;
  }

  // Ok, or (past the served intervals) refused with words that say why
  // and with the controller as it was.
  bool Served(const TOutcome& outcome) {
    if (outcome.Ok()) return true;
    EXPECT_TRUE(MayBeRefused()) << OutcomeMessage(outcome);
    EXPECT_TRUE(outcome.Kind == TOutcomeKind::CtsTooLate || outcome.Kind == TOutcomeKind::ReadUnsteady)
        << OutcomeMessage(outcome);
    EXPECT_THAT(OutcomeMessage(outcome), HasSubstr("adapter"));
    EXPECT_THAT(OutcomeMessage(outcome), HasSubstr("Nothing was erased."));
    EXPECT_EQ(Target->EraseCount(), 0);
    EXPECT_EQ(Target->Flash(), OldFlash);
    EXPECT_EQ(Target->Eeprom(), OldEeprom);
    return false;
  }

  // The chip erase clears the EEPROM unless it was kept.
  void ExpectProgrammed(bool eepromKept) const {
    EXPECT_EQ(Target->Flash(), ProgramImage());
    if (eepromKept) {
      EXPECT_EQ(Target->Eeprom(), OldEeprom);
    }
  }

  void Run() {
    switch (std::get<1>(GetParam())) {
      case TJob::Info: {
        const TInfoResult info = RunInfo(Engine, *NewLink());
        if (Served(info.Outcome)) {
          EXPECT_EQ(info.Controller, "90S4414");
        }
        break;
      }
      case TJob::Program:
        if (Served(RunUpdate(Engine, *NewLink(), Named(Options)))) ExpectProgrammed(false);
        break;
      case TJob::ProgramFast:
        if (Served(RunUpdate(Engine, *NewLink(TLinkKind::Fast), Named(Options)))) ExpectProgrammed(false);
        break;
      case TJob::Verify: {
        Target->SetFlash(ProgramImage());
        OldFlash = Target->Flash();
        const TVerifyResult verified = RunVerify(Engine, *NewLink(), {nullptr, ProgramFile}, 4);
        if (Served(verified.Outcome)) {
          EXPECT_EQ(verified.Outcome.Words, ProgramWords);
        }
        break;
      }
      case TJob::Read: {
        const TReadResult read = RunRead(Engine, *NewLink());
        if (Served(read.Outcome)) {
          EXPECT_EQ(read.Flash, OldFlash);
        }
        break;
      }
      case TJob::ReadEeprom: {
        const TEepromResult read = RunEepromRead(Engine, *NewLink());
        if (Served(read.Outcome)) {
          EXPECT_EQ(read.Bytes, OldEeprom);
        }
        break;
      }
      case TJob::KeepUpdate:
        Options.KeepEeprom = true;
        if (Served(RunUpdate(Engine, *NewLink(), Named(Options)))) ExpectProgrammed(true);
        break;
    }
  }

  TTempFolder Folder;
  TUpdateOptions Options;
  std::vector<std::uint8_t> OldFlash;
  std::vector<std::uint8_t> OldEeprom;
};

TEST_P(AdapterTest, TheControllerAndEveryFileHoldWhatTheToolSays) { Run(); }

TAdapterCase Live(TSimAdapterKind kind, std::int64_t change) { return {kind, change, 0}; }

// The reporting chips at every interval with the quickest and the slowest
// line changes, and the case measured on the bench (1 ms each); the chips
// that are asked at three speeds; the mainboard.
std::vector<TAdapterCase> Adapters() {
  std::vector<TAdapterCase> adapters{{TSimAdapterKind::Mainboard, 0, 0}};
  for (const TSimAdapterKind kind : {TSimAdapterKind::FtdiVcp, TSimAdapterKind::Cp210x})
    for (const std::int64_t change : {250, 1'000, 2'000}) adapters.push_back(Live(kind, change));
  for (const TSimAdapterKind kind : {TSimAdapterKind::Ch340, TSimAdapterKind::Pl2303}) {
    for (const std::int64_t report : {125, 1'000, 2'500, 8'000})
      for (const std::int64_t change : {250, 2'000}) adapters.push_back({kind, change, report});
    adapters.push_back({kind, 1'000, 1'000});
  }
  return adapters;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TAdapterCase, TJob>>& info) {
  static const char* const Jobs[] = {"Info", "Program", "ProgramFast", "Verify", "Read", "ReadEeprom", "KeepUpdate"};
  const TAdapterCase& adapter = std::get<0>(info.param);
  std::string name = SimAdapterName(adapter.Kind);
  std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
  return name + "_change" + std::to_string(adapter.ChangeMicros) + "us_report" + std::to_string(adapter.ReportMicros) +
         "us_" + Jobs[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Profiles, AdapterTest,
                         ::testing::Combine(::testing::ValuesIn(Adapters()),
                                            ::testing::Values(TJob::Info, TJob::Program, TJob::ProgramFast,
                                                              TJob::Verify, TJob::Read, TJob::ReadEeprom,
                                                              TJob::KeepUpdate)),
                         CaseName);

}  // namespace
