// The time told before the erase against the time the erase and the flash's
// write took, on the virtual clock, over the mainboard and the adapters
// that show MISO live or late, on the links that write over the serial
// lines: within a fifth either way.

#include "engine/links/make_link.h"
#include "engine/procedures/update_estimate.h"
#include "engine/procedures/update_options.h"
#include "engine/procedures/update_procedure.h"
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

struct TEstimateCase {
  TSimAdapterKind Kind;
  std::int64_t ChangeMicros;
  std::int64_t ReportMicros;
  TLinkKind Link;
};

// Enough words that the fixed waits around the write do not hide its cost;
// a few bytes the parts cannot be polled for, as in a real program.
constexpr int ProgramWords = 300;

std::uint16_t ProgramWord(std::uint32_t w) {
  return w % 50 == 7 ? 0x7F7F : static_cast<std::uint16_t>(w * 0x0301 + 0x1234);
}

class UpdateEstimateTest : public TEngineTest, public ::testing::WithParamInterface<TEstimateCase> {
protected:
  UpdateEstimateTest() {
    Observer.ResetDisplays();
    Backend.SetAdapter(SimAdapter(GetParam().Kind, GetParam().ChangeMicros, GetParam().ReportMicros), Clock);
    AttachTarget(TAvrPart::AT90S4414);
    TObjectFileWriter file;
    for (std::uint32_t w = 0; w < ProgramWords; ++w) file.Word(w, ProgramWord(w));
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
    Options.Port = PortName;
    Options.FasterLinkAdvice = "Another link is faster";
  }

  TTempFolder Folder;
  TUpdateOptions Options;
};

TEST_P(UpdateEstimateTest, TheTimeToldBeforeTheEraseIsWithinAFifthOfTheTimeTaken) {
  const std::unique_ptr<TLink> link = MakeLink(GetParam().Link, Port, Clock);
  ASSERT_TRUE(RunUpdate(Engine, *link, Named(Options)).Ok());
  const auto erasing = std::find(Observer.StatusTexts.begin(), Observer.StatusTexts.end(), "Erasing Controller...");
  ASSERT_NE(erasing, Observer.StatusTexts.end());
  const std::int64_t taken =
      Clock.NowMicros() - Observer.StatusTimes[static_cast<std::size_t>(erasing - Observer.StatusTexts.begin())];
  // The link's costs stay as the sync measured them.
  const std::int64_t expected = ExpectedFlashMicros(Engine, *link);
  EXPECT_GT(expected, taken * 4 / 5) << "taken " << taken;
  EXPECT_LT(expected, taken * 6 / 5) << "taken " << taken;
  const std::string told = "Expected time: " + AboutWords(expected) + " over this port";
  // The advice only where it saves more than a minute or so.
  if (expected > LongUpdateMicros)
    EXPECT_THAT(Observer.ExpectedTimes, ::testing::ElementsAre(told, "Another link is faster"));
  else EXPECT_THAT(Observer.ExpectedTimes, ::testing::ElementsAre(told));
}

std::vector<TEstimateCase> Cases() {
  std::vector<TEstimateCase> cases;
  for (const TLinkKind link : {TLinkKind::Default, TLinkKind::Fast}) {
    cases.push_back({TSimAdapterKind::Mainboard, 0, 0, link});
    cases.push_back({TSimAdapterKind::FtdiVcp, 1'000, 0, link});
    cases.push_back({TSimAdapterKind::Cp210x, 250, 0, link});
    cases.push_back({TSimAdapterKind::Ch340, 1'000, 1'000, link});
    cases.push_back({TSimAdapterKind::Pl2303, 250, 2'000, link});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TEstimateCase>& info) {
  std::string name = SimAdapterName(info.param.Kind);
  std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
  return name + "_change" + std::to_string(info.param.ChangeMicros) + "us_report" +
         std::to_string(info.param.ReportMicros) + (info.param.Link == TLinkKind::Fast ? "us_Fast" : "us_Default");
}

INSTANTIATE_TEST_SUITE_P(Adapters, UpdateEstimateTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
