#include "tests/cli/cli_fixture.h"

#include "tests/support/hex_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

int TCliTest::Run(const std::vector<std::string>& args, bool terminal) {
  std::ostringstream out;
  std::ostringstream err;
  TCliIo io{out, err, terminal, Stop, &Cause};
  io.Words = Words;
  const TExitCode code = RunCliArguments(args, io, [this](bool) -> TCliEnvironment& { return Environment; });
  Out = out.str();
  Err = err.str();
  return static_cast<int>(code);
}

std::string TCliTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(Folder / name, std::ios::binary) << bytes;
  return PathOf(name);
}

std::string TCliTest::ReadFile(const std::string& name) const {
  std::ifstream in(Folder / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint16_t> TCliTest::ProgramWords(int count, std::uint16_t seed) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < count; ++i) words.push_back(static_cast<std::uint16_t>(seed + i * 0x0F0F));
  return words;
}

std::string TCliTest::ProgramHex(int count, std::uint16_t seed) {
  std::string text;
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t word : ProgramWords(count, seed)) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    const std::size_t n = std::min<std::size_t>(16, bytes.size() - at);
    text += HexData(static_cast<std::uint16_t>(at), {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + n)});
  }
  return text + HexEnd();
}

std::vector<std::uint16_t> TCliTest::FlashWords(const TAvrTarget& target, int count) {
  std::vector<std::uint16_t> words;
  const std::vector<std::uint8_t>& flash = target.Flash();
  for (int i = 0; i < count; ++i)
    words.push_back(static_cast<std::uint16_t>(flash[2 * static_cast<std::size_t>(i) + 1] << 8 |
                                               flash[2 * static_cast<std::size_t>(i)]));
  return words;
}
