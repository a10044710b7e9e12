#pragma once
// The flash image that a program file fills: word w's low byte at 2w, its
// high byte at 2w+1, 0xFF where the file gives nothing. It holds the
// largest flash of the controller table and then some: 32,768 words.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t FlashImageBytes = 65536;
inline constexpr std::int32_t MaxImageWordAddress = 32767;

using TFlashImage = std::array<std::uint8_t, FlashImageBytes>;
