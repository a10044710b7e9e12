#pragma once
// The engine object: one for the whole run. Its operations are free functions
// that take it first (links/, procedures/, files/,
// controller_table.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TWindowServices;
class TTiming;

struct TCpuType {
  std::string Name;
  std::uint32_t Signature = 0;  // byte 0 in bits 23..16, byte 1 in 15..8, byte 2 in 7..0
  int FlashWords = 0;           // program memory size in words
  std::uint8_t PollValue = 0xFF;  // what a flash byte reads while it is being written
};

class TBupdate {
public:
  static constexpr std::size_t FlashBytes = 65536;
  static constexpr std::int32_t MaxWordAddress = 32767;
  static constexpr std::uint32_t LockedSignature = 0x000102;

  TBupdate(TWindowServices& main, TTiming& timing) : Main(main), Timing(timing) { FlashImage.fill(0xFF); }
  TBupdate(const TBupdate&) = delete;
  TBupdate& operator=(const TBupdate&) = delete;

  TWindowServices& Main;
  TTiming& Timing;

  std::array<std::uint8_t, FlashBytes> FlashImage{};  // word w: low byte at 2w, high byte at 2w+1
  std::int32_t HighestWordAddress = 0;
  std::uint32_t Signature = 0;
  std::uint32_t EnableResponse = 0;
  std::array<TCpuType, 4> CpuTypes{};
  std::int32_t CpuIndex = -1;  // matched row of CpuTypes, -1 for none
  // Program and verify over the fast link (fewer line calls, data polling)
  // instead of the default one; chosen by the caller before an update.
  bool FastLink = false;
  // The program file's bytes when the caller has read them already (the
  // command line reads its file once, before any port is opened); null to
  // read the file named in EdProgFile.
  std::shared_ptr<const std::string> ProgramBytes;

  std::int32_t WordCount() const { return HighestWordAddress + 1; }
};
