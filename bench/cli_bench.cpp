// karven-cli's program command on a simulated 90S8515, in real time: the
// same figures as update_bench (wall time against the floor that the waits
// set, port calls per byte exchange), so that the two can be set side by
// side. The command line adds its progress display and its own thread to
// the window's update; both must stay off the line timing. Not part of the
// test run: its figures depend on the machine.

#include "app/cli/cli_environment.h"
#include "app/cli/cli_run.h"
#include "app/cli/run_log.h"
#include "bench/counting_timing.h"
#include "comport/com_port.h"
#include "engine/files/intel_hex_writer.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "timing/real_timing.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {
constexpr int ImageWords = 4096;

// One simulated 90S8515 on COM1 behind the counting clock.
class TBenchEnvironment final : public TCliEnvironment {
public:
  TBenchEnvironment() { Backend.AddPort("COM1", std::make_shared<TTargetBoard>(Target)); }
  TDeviceBackend& BackendFor(const std::string&) override { return Backend; }
  TTiming& TimingFor(const std::string&) override { return Counting; }
  std::vector<std::string> ListPorts() override { return {"COM1"}; }
  std::string UtcTimeText() override { return UtcNowText(); }

  TRealTiming Real;
  TCountingTiming Counting{Real};
  TSimBackend Backend{Real};
  std::shared_ptr<TAvrTarget> Target = std::make_shared<TAvrTarget>(Real, TAvrPart::AT90S8515);
};

std::vector<std::uint8_t> RandomImage() {
  std::mt19937 random(8515);
  std::vector<std::uint8_t> bytes(2 * ImageWords);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}
}  // namespace

int main() {
  const std::filesystem::path hexFile =
      std::filesystem::temp_directory_path() / ("cli_bench_" + std::to_string(std::random_device()()) + ".hex");
  const std::vector<std::uint8_t> image = RandomImage();
  std::ofstream(hexFile, std::ios::binary) << WriteIntelHex(image);

  TBenchEnvironment environment;
  std::ostringstream out;
  std::ostringstream err;
  const std::atomic<bool> stop{false};
  TCliIo io{out, err, false, stop};
  TCliOptions options;
  options.Command = TCliCommand::Program;
  options.File = hexFile.string();
  options.Ports = {"COM1"};

  const std::uint64_t opsBefore = environment.Backend.OperationCount();
  const auto started = std::chrono::steady_clock::now();
  const TExitCode code = RunCli(options, environment, io);
  const auto wallMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t runOps = environment.Backend.OperationCount() - opsBefore;
  std::filesystem::remove(hexFile);

  const bool flashMatches = environment.Target->Flash() == image;
  if (code != TExitCode::Ok || !flashMatches) {
    std::printf("program failed (exit code %d): %s\n", static_cast<int>(code),
                flashMatches ? err.str().c_str() : "flash differs");
    return 1;
  }

  const std::int64_t exchanges = environment.Counting.BitDelays / 16;
  const double floorMicros = static_cast<double>(environment.Counting.FloorMicros());
  std::printf("karven-cli program of %d words (Intel HEX) on the simulated 90S8515\n", ImageWords);
  std::printf("  wall time      %10.3f ms\n", static_cast<double>(wallMicros) / 1000.0);
  std::printf("  floor          %10.3f ms  (sleeps %lld ms, %lld bit delays of %lld us)\n", floorMicros / 1000.0,
              static_cast<long long>(environment.Counting.SleptMs),
              static_cast<long long>(environment.Counting.BitDelays), static_cast<long long>(TTiming::BitDelayMicros));
  std::printf("  ratio          %10.4f  (goal <= 1.02)\n", static_cast<double>(wallMicros) / floorMicros);
  const TCountingTiming& timing = environment.Counting;
  const double sleepWall = static_cast<double>(timing.SleepWallMicros);
  const double delayWall = static_cast<double>(timing.BitDelayWallMicros);
  std::printf("  in sleeps      %10.3f ms  (%.4f of asked)\n", sleepWall / 1000.0,
              sleepWall / (static_cast<double>(timing.SleptMs) * 1000.0));
  std::printf("  in bit delays  %10.3f ms  (%.4f of asked)\n", delayWall / 1000.0,
              delayWall / (static_cast<double>(timing.BitDelays) * TTiming::BitDelayMicros));
  std::printf("  elsewhere      %10.3f ms  (port calls, simulated controller, file, progress, log)\n",
              (static_cast<double>(wallMicros) - sleepWall - delayWall) / 1000.0);
  std::printf("  byte exchanges %10lld\n", static_cast<long long>(exchanges));
  std::printf("  port calls     %10llu  (%.3f per exchange over the run; the window's update makes the same)\n",
              static_cast<unsigned long long>(runOps), static_cast<double>(runOps) / static_cast<double>(exchanges));
  return 0;
}
