// Whole updates of a 4,096-word image on a simulated 90S8515, in real time:
// the default link and the fast link side by side, with a cost per port call
// added in the simulated port (0, 20 and 250 us: a native port, a quick and a
// slow USB adapter). For each it prints the wall time, the port calls per
// byte written, and the ratio to the floor that the controller and the bit
// delay set together: the 4 ms write time of a byte plus the bit delays of
// one write and one read instruction. Not part of the test run: its figures
// depend on the machine.
//
//   update_bench [cost-in-us ...]    (default: 0 20 250)

#include "bench/bench_costs.h"
#include "bench/bench_object_file.h"
#include "bench/counting_timing.h"
#include "bench/silent_observer.h"
#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/links/make_link.h"
#include "engine/procedures/update_procedure.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "timing/real_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
constexpr int ImageWords = 4096;
constexpr std::int64_t ImageBytes = 2 * ImageWords;
// Per byte: the part's write time, and 16 bit delays for each of the eight
// byte exchanges of one write and one read instruction.
constexpr std::int64_t FloorMicrosPerByte = TAvrTarget::WriteBusyMicros + 2 * 4 * 16 * TTiming::BitDelayMicros;
constexpr std::int64_t DefaultCallCosts[] = {0, 20, 250};

// Spends a port call's cost on the processor: a sleep would overshoot by
// more than the cost itself.
void SpinMicros(std::int64_t micros) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
  while (std::chrono::steady_clock::now() < until) {
  }
}

struct TRunResult {
  bool Succeeded = false;
  std::string Failure;
  std::int64_t WallMicros = 0;
  std::uint64_t PortCalls = 0;
  std::int64_t OwnWaitsMicros = 0;  // the update's sleeps and bit delays, as asked for
};

// One whole update on a fresh controller.
TRunResult RunOnce(const std::filesystem::path& objectFile, bool fastLink, std::int64_t callCostMicros) {
  TRealTiming realTiming;
  TCountingTiming timing(realTiming);
  TSimBackend backend(realTiming);
  if (callCostMicros > 0) backend.SetCallCost([callCostMicros] { SpinMicros(callCostMicros); });
  auto target = std::make_shared<TAvrTarget>(realTiming, TAvrPart::AT90S8515);
  backend.AddPort("COM1", std::make_shared<TTargetBoard>(target));
  TComPort port(backend);
  port.SetPort("COM1");
  TSilentObserver observer(port);
  TBupdate engine(observer, timing);
  const std::unique_ptr<TLink> link = MakeLink(fastLink ? TLinkKind::Fast : TLinkKind::Default, port, timing);

  TRunResult result;
  const std::uint64_t opsBefore = backend.OperationCount();
  const auto started = std::chrono::steady_clock::now();
  TUpdateOptions options;
  options.Program.Path = objectFile.string();
  const TOutcome outcome = RunUpdate(engine, *link, options);
  result.WallMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  result.PortCalls = backend.OperationCount() - opsBefore;
  result.OwnWaitsMicros = timing.FloorMicros();
  const bool flashMatches = std::equal(target->Flash().begin(), target->Flash().end(), engine.FlashImage.begin());
  result.Succeeded = outcome.Ok() && flashMatches;
  if (!observer.Errors.empty()) result.Failure = observer.Errors.front();
  else if (!flashMatches) result.Failure = "flash differs from the image";
  return result;
}

void PrintRow(std::int64_t cost, const char* link, const TRunResult& r, const TRunResult* fasterThan) {
  const double floorMicros = static_cast<double>(ImageBytes * FloorMicrosPerByte);
  const double wall = static_cast<double>(r.WallMicros);
  std::printf("  %6lld us  %-8s %10.2f s %10.1f %10.3f %10.3f", static_cast<long long>(cost), link, wall / 1e6,
              static_cast<double>(r.PortCalls) / static_cast<double>(ImageBytes), wall / floorMicros,
              wall / static_cast<double>(r.OwnWaitsMicros));
  if (fasterThan != nullptr) std::printf(" %10.3f", wall / static_cast<double>(fasterThan->WallMicros));
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path objectFile =
      std::filesystem::temp_directory_path() / ("update_bench_" + std::to_string(std::random_device()()) + ".obj");
  WriteBenchObjectFile(objectFile, ImageWords);

  std::printf("update of %d words (%lld bytes) on the simulated 90S8515\n", ImageWords,
              static_cast<long long>(ImageBytes));
  std::printf(
      "floor: %.2f ms a byte (4 ms write time and the bit delays of a write and a read), %.2f s for the image\n",
      static_cast<double>(FloorMicrosPerByte) / 1000.0, static_cast<double>(ImageBytes * FloorMicrosPerByte) / 1e6);
  std::printf("goals: fast link at 0 us within 1.05 of the floor; at 250 us at most 0.55 of the default link\n\n");
  std::printf("  %9s  %-8s %12s %10s %10s %10s %10s\n", "call cost", "link", "wall time", "calls/byte", "/ floor",
              "/ own waits", "/ default");
  int failures = 0;
  for (const std::int64_t cost :
       CostsFromArguments(argc, argv, {std::begin(DefaultCallCosts), std::end(DefaultCallCosts)})) {
    const TRunResult standard = RunOnce(objectFile, false, cost);
    PrintRow(cost, "default", standard, nullptr);
    const TRunResult fast = RunOnce(objectFile, true, cost);
    PrintRow(cost, "fast", fast, &standard);
    for (const TRunResult* r : {&standard, &fast}) {
      if (r->Succeeded) continue;
      std::printf("  update failed: %s\n", r->Failure.c_str());
      ++failures;
    }
  }
  std::filesystem::remove(objectFile);
  std::printf("\n/ own waits: the wall time over the sleeps and bit delays that the update asked for.\n");
  return failures == 0 ? 0 : 1;
}
