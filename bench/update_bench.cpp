// A whole update of a 4,096-word image on a simulated 90S8515, in real time.
// Compares the wall time with the floor that the update's own waits set (its
// sleeps and bit delays, as asked for), and counts the port calls per byte
// exchange. Not part of the test run: its figures depend on the machine.

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/spi_link.h"
#include "engine/update_procedure.h"
#include "engine/window_services.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "timing/real_timing.h"

#include <chrono>
#include <cstdio>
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

// The real clock, counting what the engine asks of it.
class TCountingTiming final : public TTiming {
public:
  explicit TCountingTiming(TTiming& inner) : Inner_(inner) {}
  std::int64_t NowMicros() const override { return Inner_.NowMicros(); }
  void SleepMs(int ms) override {
    SleptMs += ms;
    const std::int64_t from = Inner_.NowMicros();
    Inner_.SleepMs(ms);
    SleepWallMicros += Inner_.NowMicros() - from;
  }
  void BitDelay() override {
    ++BitDelays;
    const std::int64_t from = Inner_.NowMicros();
    Inner_.BitDelay();
    BitDelayWallMicros += Inner_.NowMicros() - from;
  }
  std::int64_t FloorMicros() const { return SleptMs * 1000 + BitDelays * BitDelayMicros; }

  std::int64_t SleptMs = 0;
  std::int64_t BitDelays = 0;
  // How long the waits really took, to tell overshooting waits from slow
  // port calls.
  std::int64_t SleepWallMicros = 0;
  std::int64_t BitDelayWallMicros = 0;

private:
  TTiming& Inner_;
};

// A window that shows nothing. Its message queue takes the port's line
// notifications and runs them when the engine pumps, as the real window does.
class TSilentWindow final : public TWindowServices {
public:
  TSilentWindow(TComPort& port, std::string fileName) : Port_(port), FileName_(std::move(fileName)) {
    Port_.SetDispatcher([this](std::function<void()> work) {
      std::lock_guard lock(QueueLock_);
      Queue_.push_back(std::move(work));
    });
  }
  void SetStatusText(const std::string&) override {}
  void SetGaugeMax(int) override {}
  void SetGaugeProgress(int) override {}
  void SetGaugeVisible(bool) override {}
  void SetCtypeText(const std::string&) override {}
  void SetFSizeText(const std::string&) override {}
  void AppendLog(const std::string&) override {}
  std::string ProgFileName() const override { return FileName_; }
  void ProcessMessages() override {
    std::deque<std::function<void()>> pending;
    {
      std::lock_guard lock(QueueLock_);
      pending.swap(Queue_);
    }
    for (auto& work : pending) work();
  }
  TComPort& Cport() override { return Port_; }
  void MessageBeep() override {}
  void ShowErrorMessage(const std::string&, const std::string& text) override { Errors.push_back(text); }

  std::vector<std::string> Errors;

private:
  TComPort& Port_;
  std::string FileName_;
  std::mutex QueueLock_;
  std::deque<std::function<void()>> Queue_;
};

// An object file as the assembler writes it: 10-byte header, 9-byte records.
void WriteObjectFile(const std::filesystem::path& path, int words) {
  constexpr std::uint32_t start = 10;
  constexpr std::uint8_t length = 9;
  const std::uint32_t end = start + static_cast<std::uint32_t>(words) * length;
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(end >> 24), static_cast<std::uint8_t>(end >> 16),
                                  static_cast<std::uint8_t>(end >> 8),  static_cast<std::uint8_t>(end),
                                  0, 0, 0, static_cast<std::uint8_t>(start), length, 1};
  std::mt19937 random(8515);
  for (int w = 0; w < words; ++w) {
    const auto word = static_cast<std::uint16_t>(random());
    const std::uint8_t record[length] = {0, static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
                                         static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word), 0, 0, 0, 0};
    bytes.insert(bytes.end(), record, record + length);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}
}  // namespace

int main() {
  const std::filesystem::path objectFile =
      std::filesystem::temp_directory_path() / ("update_bench_" + std::to_string(std::random_device()()) + ".obj");
  WriteObjectFile(objectFile, ImageWords);

  TRealTiming realTiming;
  TCountingTiming timing(realTiming);
  TSimBackend backend(realTiming);
  auto target = std::make_shared<TAvrTarget>(realTiming, TAvrPart::AT90S8515);
  backend.AddPort("COM1", std::make_shared<TTargetBoard>(target));
  TComPort port(backend);
  port.SetPort("COM1");
  TSilentWindow window(port, objectFile.string());
  TBupdate engine(window, timing);
  SetupCpuTable(engine);

  const std::uint64_t opsBefore = backend.OperationCount();
  const auto started = std::chrono::steady_clock::now();
  RunUpdate(engine);
  const auto wallMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t updateOps = backend.OperationCount() - opsBefore;
  std::filesystem::remove(objectFile);

  const bool flashMatches = std::equal(target->Flash().begin(), target->Flash().end(), engine.FlashImage.begin());
  if (!window.Errors.empty() || !flashMatches) {
    std::printf("update failed: %s\n", window.Errors.empty() ? "flash differs from the image" : window.Errors.front().c_str());
    return 1;
  }

  // One exchange on its own, for the exact count of its port calls.
  port.Open();
  const std::uint64_t exchangeBefore = backend.OperationCount();
  ByteExchange(engine, 0xA5);
  const std::uint64_t callsPerExchange = backend.OperationCount() - exchangeBefore;
  port.Close();

  const std::int64_t exchanges = timing.BitDelays / 16;
  const double floorMicros = static_cast<double>(timing.FloorMicros());
  std::printf("update of %d words on the simulated 90S8515\n", ImageWords);
  std::printf("  wall time      %10.3f ms\n", static_cast<double>(wallMicros) / 1000.0);
  std::printf("  floor          %10.3f ms  (sleeps %lld ms, %lld bit delays of %lld us)\n", floorMicros / 1000.0,
              static_cast<long long>(timing.SleptMs), static_cast<long long>(timing.BitDelays),
              static_cast<long long>(TTiming::BitDelayMicros));
  std::printf("  ratio          %10.4f  (goal <= 1.02)\n", static_cast<double>(wallMicros) / floorMicros);
  const double sleepWall = static_cast<double>(timing.SleepWallMicros);
  const double delayWall = static_cast<double>(timing.BitDelayWallMicros);
  std::printf("  in sleeps      %10.3f ms  (%.4f of asked)\n", sleepWall / 1000.0,
              sleepWall / (static_cast<double>(timing.SleptMs) * 1000.0));
  std::printf("  in bit delays  %10.3f ms  (%.4f of asked)\n", delayWall / 1000.0,
              delayWall / (static_cast<double>(timing.BitDelays) * TTiming::BitDelayMicros));
  std::printf("  elsewhere      %10.3f ms  (port calls, simulated controller, file)\n",
              (static_cast<double>(wallMicros) - sleepWall - delayWall) / 1000.0);
  std::printf("  byte exchanges %10lld\n", static_cast<long long>(exchanges));
  std::printf("  port calls     %10llu  (%.3f per exchange over the update, %llu in one exchange)\n",
              static_cast<unsigned long long>(updateOps), static_cast<double>(updateOps) / static_cast<double>(exchanges),
              static_cast<unsigned long long>(callsPerExchange));
  return 0;
}
