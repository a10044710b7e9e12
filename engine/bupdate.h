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
class TLink;

struct TCpuType {
  std::string Name;
  std::uint32_t Signature = 0;  // byte 0 in bits 23..16, byte 1 in 15..8, byte 2 in 7..0
  int FlashWords = 0;           // program memory size in words
  std::uint8_t PollValue = 0xFF;  // what a flash byte reads while it is being written
  int EepromBytes = 0;
  std::array<std::uint8_t, 2> EepromPoll{0xFF, 0xFF};  // what an EEPROM byte reads while it is erased, then written
  bool ReadsLockBits = false;     // has Read Lock and Fuse Bits (90S4434/8535)
};

class TBupdate {
public:
  static constexpr std::size_t FlashBytes = 65536;
  static constexpr std::int32_t MaxWordAddress = 32767;
  static constexpr std::uint32_t LockedSignature = 0x000102;

  TBupdate(TWindowServices& main, TTiming& timing);
  ~TBupdate();
  TBupdate(const TBupdate&) = delete;
  TBupdate& operator=(const TBupdate&) = delete;

  TWindowServices& Main;
  TTiming& Timing;

  std::array<std::uint8_t, FlashBytes> FlashImage{};  // word w: low byte at 2w, high byte at 2w+1
  std::int32_t HighestWordAddress = 0;
  std::uint32_t Signature = 0;
  std::uint32_t SignatureAgain = 0;  // the second read of the same attempt
  std::uint32_t EnableResponse = 0;
  std::array<TCpuType, 4> CpuTypes{};
  std::int32_t CpuIndex = -1;  // matched row of CpuTypes, -1 for none
  // What a front end asks of one run (keeping the EEPROM, the lock bits, the
  // program's bytes) is no field here: it is a TUpdateOptions value passed
  // to the procedures that use it.

  std::int32_t WordCount() const { return HighestWordAddress + 1; }

  // The link of the update or command that is running (TLinkInUse); the
  // default link between them.
  TLink& Link() { return *Link_; }

private:
  friend class TLinkInUse;
  std::unique_ptr<TLink> DefaultLink_;
  TLink* Link_ = nullptr;
};

// Puts a link in use for one update or command, and the default link back
// when it ends, however it ends.
class TLinkInUse {
public:
  TLinkInUse(TBupdate& engine, TLink& link) : Engine_(engine), Previous_(engine.Link_) { engine.Link_ = &link; }
  ~TLinkInUse() { Engine_.Link_ = Previous_; }
  TLinkInUse(const TLinkInUse&) = delete;
  TLinkInUse& operator=(const TLinkInUse&) = delete;

private:
  TBupdate& Engine_;
  TLink* Previous_;
};
