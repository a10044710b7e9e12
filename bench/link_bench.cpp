// The three links side by side on the full 4,096-word image of a simulated
// 90S8515, then the same image on the ATmega8515 that replaces it: the default link, the fast link and the bit-bang link on a
// simulated FT232R, each at a cost of 250 us and 1 ms per line call (default
// and fast link) or per USB transfer (bit-bang link), on a part that writes
// a byte in 4 ms (5 V) and on one that takes the 9 ms the data sheets allow
// at their lowest supply voltage. For each it prints the time the update
// takes and its ratio to the floor that the controller sets (its write time
// a byte: 32.8 s for the image at 4 ms, 73.7 s at 9 ms). The default link's
// fixed 5 ms wait is shorter than the slow part's write; at these costs its
// read-back alone outlasts the write, so it passes, but a failure of it there
// is not counted against the benchmark.
//
// The time is modelled on the virtual clock, not measured: in real time the
// default link alone would take over an hour at 1 ms a call. The clock moves
// by exactly what the update asks for (its sleeps and bit delays), by the
// cost of every port call or USB transfer, and by one pin period for every
// pin state the adapter puts out; the program's own computing adds nothing.
// That is the time the update would take on a machine where those costs are
// all there is. The wall time of the simulation itself is printed beside it.
//
//   link_bench [cost-in-us ...]    (default: 250 1000)

#include "bench/bench_costs.h"
#include "bench/bench_object_file.h"
#include "bench/silent_observer.h"
#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/outcome_words.h"
#include "engine/links/make_link.h"
#include "engine/procedures/update_procedure.h"
#include "sim/avr_target.h"
#include "sim/sim_adapter.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/sim_ft232r.h"
#include "sim/virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int ImageWords = 4096;
constexpr std::int64_t ImageBytes = 2 * ImageWords;
constexpr std::int64_t DefaultCosts[] = {250, 1000};
constexpr std::int64_t WriteTimes[] = {4'000, 9'000};
// Above this the default link's fixed flash wait is too short.
constexpr std::int64_t DefaultLinkWaitMicros = 5'000;
// The goals at 1 ms a transfer.
constexpr double BitBangFloorGoal = 1.2;
constexpr double BitBangOverFastGoal = 10.0;

struct TLinkRun {
  const char* Name;
  TLinkKind Kind;
};

constexpr TLinkRun Links[] = {
    {"default", TLinkKind::Default}, {"fast", TLinkKind::Fast}, {"bit-bang", TLinkKind::BitBang}};

struct TRunResult {
  bool Succeeded = false;
  bool Programmed = false;  // Ok with the flash right, whatever the edges
  std::string Failure;
  std::int64_t ModelledMicros = 0;
  double WallSeconds = 0;
  std::uint64_t Transfers = 0;  // port calls, or USB transfers
};

// `usb`: the adapter model behind the port instead of a plain cost a call.
TRunResult RunOnce(const std::filesystem::path& objectFile, TLinkKind kind, std::int64_t costMicros,
                   std::int64_t writeMicros, TAvrPart part = TAvrPart::AT90S8515, const TSimAdapter* usb = nullptr) {
  TVirtualClock clock;
  TSimBackend backend(clock);
  if (usb != nullptr) backend.SetAdapter(*usb, clock);
  else backend.SetCallCost([&clock, costMicros] { clock.Advance(costMicros); });
  auto target = std::make_shared<TAvrTarget>(clock, part);
  target->SetMinimumEdgeTime(TTiming::BitDelayMicros);
  // The successors write a page in their data sheets' time.
  if (writeMicros > 0) target->SetWriteTime(writeMicros);
  auto board = std::make_shared<TTargetBoard>(target);
  backend.AddPort("COM1", board);
  TSimFt232r adapter(AdvanceOf(clock), backend, "COM1", board);
  adapter.SetTransferCost([&clock, costMicros] { clock.Advance(costMicros); });
  TComPort port(backend);
  port.SetPort("COM1");
  TSilentObserver observer(port);
  TBupdate engine(observer, clock);
  const std::unique_ptr<TLink> link = MakeLink(kind, port, clock, &adapter);

  TRunResult result;
  const auto started = std::chrono::steady_clock::now();
  const std::uint64_t callsBefore = backend.OperationCount();
  TUpdateOptions options;
  options.Program.Path = objectFile.string();
  const TOutcome outcome = RunUpdate(engine, *link, options);
  result.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.ModelledMicros = clock.NowMicros();
  result.Transfers = kind == TLinkKind::BitBang ? adapter.Transfers() : backend.OperationCount() - callsBefore;
  const bool flashMatches = std::equal(target->Flash().begin(), target->Flash().end(), engine.FlashImage.begin());
  result.Programmed = outcome.Ok() && flashMatches;
  result.Succeeded = result.Programmed && target->RefusedEdges() == 0;
  if (!outcome.Ok()) result.Failure = OutcomeMessage(outcome);
  else if (!flashMatches) result.Failure = "flash differs from the image";
  else if (target->RefusedEdges() != 0) result.Failure = "the controller refused clock edges";
  return result;
}

void PrintRow(std::int64_t writeMicros, std::int64_t cost, const char* link, const TRunResult& r,
              const TRunResult* fast) {
  const double modelled = static_cast<double>(r.ModelledMicros);
  const double floor = static_cast<double>(ImageBytes * writeMicros);
  std::printf("  %4.1f ms %6lld us  %-8s %10.1f s %9.3f %12.2f %9.1f s", static_cast<double>(writeMicros) / 1e3,
              static_cast<long long>(cost), link, modelled / 1e6, modelled / floor,
              static_cast<double>(r.Transfers) / static_cast<double>(ImageBytes), r.WallSeconds);
  if (fast != nullptr) std::printf(" %10.1f", static_cast<double>(fast->ModelledMicros) / modelled);
  std::printf("%s\n", r.Succeeded ? "" : ("  FAILED: " + r.Failure).c_str());
  std::fflush(stdout);
}
// The ATmega8515 in the socket of the 90S8515, side by side with it on the
// links where it matters: the fast link at no cost and at 250 us a port
// call, the bit-bang link at 1 ms a USB transfer. The 90S8515 writes a byte
// in 4 ms, the ATmega8515 a page of 32 words in its data sheet's 4.5 ms.
struct TSuccessorRun {
  const char* Link;
  TLinkKind Kind;
  std::int64_t Cost;
};
constexpr TSuccessorRun SuccessorRuns[] = {
    {"fast", TLinkKind::Fast, 0}, {"fast", TLinkKind::Fast, 250}, {"bit-bang", TLinkKind::BitBang, 1000}};
constexpr double SuccessorGoalSeconds = 4.0;

int CompareSuccessor(const std::filesystem::path& objectFile) {
  std::printf("\nthe same image on the ATmega8515 (page writes) against the 90S8515 (byte writes)\n");
  std::printf("goal: the ATmega8515 within %.0f s on the fast link at 0 us and on bit-bang at 1 ms\n\n",
              SuccessorGoalSeconds);
  std::printf("  %-8s %9s %14s %14s %9s\n", "link", "cost", "90S8515", "ATmega8515", "ratio");
  int failures = 0;
  for (const TSuccessorRun& run : SuccessorRuns) {
    const TRunResult classic = RunOnce(objectFile, run.Kind, run.Cost, 4'000, TAvrPart::AT90S8515);
    const TRunResult paged = RunOnce(objectFile, run.Kind, run.Cost, 0, TAvrPart::ATmega8515);
    const double classicSeconds = static_cast<double>(classic.ModelledMicros) / 1e6;
    const double pagedSeconds = static_cast<double>(paged.ModelledMicros) / 1e6;
    std::printf("  %-8s %6lld us %12.1f s %12.1f s %9.1f", run.Link, static_cast<long long>(run.Cost), classicSeconds,
                pagedSeconds, classicSeconds / pagedSeconds);
    if (!classic.Succeeded) std::printf("  90S8515 FAILED: %s", classic.Failure.c_str());
    if (!paged.Succeeded) std::printf("  ATmega8515 FAILED: %s", paged.Failure.c_str());
    std::printf("\n");
    std::fflush(stdout);
    failures += (classic.Succeeded ? 0 : 1) + (paged.Succeeded ? 0 : 1);
  }
  return failures;
}

// The serial links behind each adapter profile (sim/sim_adapter.h) at 1 ms
// a line change, the reporting chips reporting every millisecond: the time
// that the wait for a fresh CTS costs, and that every update still programs
// the image. The default link on the mainboard, whose calls cost nothing
// here, lets SCK rise at once with the end's level 0, an edge the strict
// part refuses and counts; it is shown, not counted against the benchmark.
int CompareAdapters(const std::filesystem::path& objectFile) {
  constexpr std::int64_t ChangeMicros = 1'000;
  constexpr std::int64_t ReportMicros = 1'000;
  std::printf("\nthe serial links on each adapter profile, %lld us a line change, reports every %lld us\n\n",
              static_cast<long long>(ChangeMicros), static_cast<long long>(ReportMicros));
  std::printf("  %-10s %-8s %12s\n", "adapter", "link", "modelled");
  int failures = 0;
  for (const TSimAdapterKind kind : {TSimAdapterKind::Mainboard, TSimAdapterKind::FtdiVcp, TSimAdapterKind::Cp210x,
                                     TSimAdapterKind::Ch340, TSimAdapterKind::Pl2303}) {
    const TSimAdapter usb = SimAdapter(kind, ChangeMicros, ReportMicros);
    for (const TLinkRun& link : {Links[0], Links[1]}) {
      const TRunResult r = RunOnce(objectFile, link.Kind, 0, 4'000, TAvrPart::AT90S8515, &usb);
      const std::string note = r.Succeeded    ? ""
                               : r.Programmed ? "  (" + r.Failure + ", not counted)"
                                              : "  FAILED: " + r.Failure;
      std::printf("  %-10s %-8s %10.1f s%s\n", SimAdapterName(kind).c_str(), link.Name,
                  static_cast<double>(r.ModelledMicros) / 1e6, note.c_str());
      std::fflush(stdout);
      failures += r.Programmed ? 0 : 1;
    }
  }
  return failures;
}
}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path objectFile =
      std::filesystem::temp_directory_path() / ("link_bench_" + std::to_string(std::random_device()()) + ".obj");
  WriteBenchObjectFile(objectFile, ImageWords);

  std::printf("update of %d words (%lld bytes) on the simulated 90S8515, time modelled on the virtual clock\n",
              ImageWords, static_cast<long long>(ImageBytes));
  std::printf("floor: the part's write time a byte (4 ms: 32.8 s, 9 ms: 73.7 s for the image)\n");
  std::printf("goals at 1 ms a transfer: bit-bang within %.1f of the floor, at least %.0f times faster than fast\n\n",
              BitBangFloorGoal, BitBangOverFastGoal);
  std::printf("  %7s %9s  %-8s %12s %9s %12s %11s %10s\n", "write", "cost", "link", "modelled", "/ floor", "calls/byte",
              "simulated", "fast / it");
  int failures = 0;
  for (const std::int64_t writeMicros : WriteTimes) {
    for (const std::int64_t cost : CostsFromArguments(argc, argv, {std::begin(DefaultCosts), std::end(DefaultCosts)})) {
      std::vector<TRunResult> results;
      for (const TLinkRun& link : Links) {
        results.push_back(RunOnce(objectFile, link.Kind, cost, writeMicros));
        PrintRow(writeMicros, cost, link.Name, results.back(), link.Kind == TLinkKind::BitBang ? &results[1] : nullptr);
        const bool expectedToFail = link.Kind == TLinkKind::Default && writeMicros > DefaultLinkWaitMicros;
        if (!results.back().Succeeded && !expectedToFail) ++failures;
      }
    }
  }
  failures += CompareSuccessor(objectFile);
  failures += CompareAdapters(objectFile);
  std::filesystem::remove(objectFile);
  std::printf("\ncalls/byte: port calls (default, fast) or USB transfers (bit-bang) per byte of the image.\n");
  std::printf("simulated: the real time the simulation of the update took on this machine.\n");
  return failures == 0 ? 0 : 1;
}
