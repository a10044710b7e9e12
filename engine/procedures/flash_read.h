#pragma once
// Reading program memory back with Read Program Memory, without erasing or
// writing: for checking a programmed controller and saving its flash.

#include <cstdint>
#include <vector>

class TBupdate;
class TLink;

// One byte of word `word` with Read Program Memory, its high or low byte.
std::uint8_t ReadProgramByte(TLink& link, std::uint16_t word, bool high);

// Words 0..words-1, low byte first, with "Reading program memory..." in the
// status bar and the gauge and one message pump per word, as the write does.
std::vector<std::uint8_t> ReadFlash(TBupdate& engine, TLink& link, std::int32_t words);

struct TWordDifference {
  std::int32_t Word = 0;
  std::uint16_t Controller = 0;
  std::uint16_t File = 0;
};

struct TFlashComparison {
  std::int32_t Differing = 0;          // words that differ in all
  std::vector<TWordDifference> First;  // the first of them, in word order
};

// Reads words 0..HighestWordAddress and compares them with the flash image.
TFlashComparison CompareFlash(TBupdate& engine, TLink& link, std::size_t keepFirst);
