#include "sim/avr_target.h"

#include <stdexcept>

// Signatures, flash sizes, the value a flash cell reads while it is being
// programmed, EEPROM sizes, the two values an EEPROM byte reads while it is
// being written and whether the lock bits can be read, as the AT90S data
// sheets give them. The 90S2313 is a real part
// that the tool does not know, so the engine's "unknown controller" path can
// be met.
const TAvrPartInfo& AvrPartInfo(TAvrPart part) {
  static const TAvrPartInfo parts[] = {
      {"90S4414", {0x1E, 0x92, 0x01}, 2048, 0x7F, 256, {0x80, 0x7F}, false},
      {"90S4434", {0x1E, 0x92, 0x02}, 2048, 0xFF, 256, {0x00, 0xFF}, true},
      {"90S8515", {0x1E, 0x93, 0x01}, 4096, 0x7F, 512, {0x80, 0x7F}, false},
      {"90S8535", {0x1E, 0x93, 0x03}, 4096, 0xFF, 512, {0x00, 0xFF}, true},
      {"90S2313", {0x1E, 0x91, 0x01}, 1024, 0x7F, 128, {0x80, 0x7F}, false},
  };
  const auto index = static_cast<std::size_t>(part);
  if (index >= std::size(parts)) throw std::invalid_argument("unknown AVR part");
  return parts[index];
}
