#pragma once
// The update's byte writes for a flash image, as the links get them: low
// byte first per word, Write and Read Program Memory with the part's polling
// value and the old fixed wait.

#include "engine/links/link.h"

#include <cstdint>
#include <vector>

inline std::vector<TByteWrite> FlashByteWrites(const std::vector<std::uint8_t>& image, std::uint8_t pollValue) {
  std::vector<TByteWrite> bytes;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const bool high = (i & 1) != 0;
    const auto hi = static_cast<std::uint8_t>(i >> 9);
    const auto lo = static_cast<std::uint8_t>(i >> 1);
    bytes.push_back({{static_cast<std::uint8_t>(high ? 0x48 : 0x40), hi, lo, image[i]},
                     {static_cast<std::uint8_t>(high ? 0x28 : 0x20), hi, lo, 0x00},
                     pollValue,
                     5});
  }
  return bytes;
}
