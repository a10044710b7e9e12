#pragma once
// What the procedures work on, one for the whole run: the observer they
// tell of it, the clock of their waits, the flash image and what the
// controller answered. The procedures (procedures/) take it together with the link
// that reaches the controller (links/); the link owns the port, this does
// not.

#include "engine/controller_table.h"
#include "engine/files/flash_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TRunObserver;
class TTiming;

class TBupdate {
public:
  static constexpr std::size_t FlashBytes = FlashImageBytes;
  static constexpr std::int32_t MaxWordAddress = MaxImageWordAddress;
  static constexpr std::uint32_t LockedSignature = 0x000102;

  TBupdate(TRunObserver& observer, TTiming& timing);
  TBupdate(const TBupdate&) = delete;
  TBupdate& operator=(const TBupdate&) = delete;

  TRunObserver& Observer;
  TTiming& Timing;

  TFlashImage FlashImage{};  // word w: low byte at 2w, high byte at 2w+1
  std::int32_t HighestWordAddress = 0;
  std::uint32_t Signature = 0;
  std::uint32_t SignatureAgain = 0;  // the second read of the same attempt
  std::uint32_t EnableResponse = 0;
  bool CtsTooLate = false;  // the last sync attempt's port shows CTS too late to be read
  // The row of the controller table that answered, null before one did.
  const TCpuType* Controller = nullptr;
  // What a front end asks of one run (keeping the EEPROM, the lock bits, the
  // program's bytes) is no field here: it is a TUpdateOptions value passed
  // to the procedures that use it.

  std::int32_t WordCount() const { return HighestWordAddress + 1; }

  // The identified controller; a logic error before one answered.
  const TCpuType& Cpu() const;
};
