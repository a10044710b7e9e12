// Whoever keeps a simulated part's memories outside the process is told of
// every instruction that changed one, with the bytes it changed, and of
// nothing else: a change it is not told of would be lost when the process
// ends, one it is told of wrongly would cost a write.

#include "target_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

namespace {
using TChange = std::tuple<TAvrMemory, std::size_t, std::size_t>;

struct TChangeCase {
  const char* Name;
  TAvrPart Part;
  std::function<void(TSpiMaster&)> Instructions;
  std::vector<TChange> Told;
};

void PrintTo(const TChangeCase& c, std::ostream* os) { *os << c.Name; }

constexpr auto Flash = TAvrMemory::Flash;
constexpr auto Eeprom = TAvrMemory::Eeprom;
constexpr auto Lock = TAvrMemory::LockBits;

const TChangeCase ChangeCases[] = {
    {"ByteWrite", TAvrPart::AT90S8515, [](TSpiMaster& m) { m.Write(5, 0x12); }, {{Flash, 5, 6}}},
    {"EepromWrite", TAvrPart::AT90S8515, [](TSpiMaster& m) { m.WriteEeprom(3, 0x00); }, {{Eeprom, 3, 4}}},
    {"LockBits", TAvrPart::AT90S8515, [](TSpiMaster& m) { m.WriteLockBits(true, false); }, {{Lock, 0, 1}}},
    {"Erase",
     TAvrPart::AT90S8515,
     [](TSpiMaster& m) { m.Erase(); },
     {{Flash, 0, 8192}, {Eeprom, 0, 512}, {Lock, 0, 1}}},
    {"Reads",
     TAvrPart::AT90S8515,
     [](TSpiMaster& m) {
       static_cast<void>(m.Read(5));
       static_cast<void>(m.ReadEeprom(3));
       static_cast<void>(m.Signature(0));
     },
     {}},
    // Loading the page buffer changes no memory; the page write does.
    {"MegaPage",
     TAvrPart::ATmega8515,
     [](TSpiMaster& m) {
       m.Write(64, 0x12);
       m.Write(65, 0x34);
       m.WritePage(32);
     },
     {{Flash, 64, 128}}},
    {"MegaLockBits", TAvrPart::ATmega8515, [](TSpiMaster& m) { m.WriteMegaLockBits(0xFE); }, {{Lock, 0, 1}}},
    {"MegaFuse", TAvrPart::ATmega8515, [](TSpiMaster& m) { m.WriteHighFuse(0xD8); }, {}},
};

class MemoryChanges : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(MemoryChanges, AreToldAsTheyAreMade) {
  TTargetFixture sim(GetParam().Part);
  std::vector<TChange> told;
  sim.Target->OnMemoryChanged(
      [&](TAvrMemory memory, std::size_t first, std::size_t last) { told.emplace_back(memory, first, last); });
  sim.Start();
  GetParam().Instructions(sim.Master);
  EXPECT_THAT(told, ::testing::ElementsAreArray(GetParam().Told));
}

INSTANTIATE_TEST_SUITE_P(Sim, MemoryChanges, ::testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A write the part refuses (its lock bits forbid it) changes nothing.
TEST(MemoryChanges, OfARefusedWriteAreNone) {
  TTargetFixture sim(TAvrPart::AT90S8515, TAvrLock::WritesUntilErase);
  int told = 0;
  sim.Target->OnMemoryChanged([&](TAvrMemory, std::size_t, std::size_t) { ++told; });
  sim.Start();
  sim.Master.Write(5, 0x12);
  sim.Master.WriteEeprom(3, 0x00);
  EXPECT_EQ(told, 0);
}
}  // namespace
