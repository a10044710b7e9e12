#include "app/demo_object_file.h"

#include "engine/files/utf8_path.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t HeaderSize = 10;
constexpr std::uint8_t RecordSize = 9;
constexpr int DemoWords = 512;
const std::string Title = std::string("AVR Object File") + '\0';
const std::string SourceName = std::string("demo.asm") + '\0';

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint16_t> DemoProgram() {
  // Port B all outputs, then toggle it for ever: ldi r16,0xFF; out DDRB,r16;
  // com r16; out PORTB,r16; rjmp back to the com.
  std::vector<std::uint16_t> words{0xEF0F, 0xBB07, 0x9500, 0xBF08, 0xCFFD};
  // A table behind the code, so that the gauge has something to show.
  for (int i = static_cast<int>(words.size()); i < DemoWords; ++i)
    words.push_back(static_cast<std::uint16_t>((i * 0x0101) ^ 0x5AA5));
  return words;
}

std::vector<std::uint8_t> ObjectFileBytes(const std::vector<std::uint16_t>& words) {
  const auto recordStart = static_cast<std::uint32_t>(HeaderSize + Title.size());
  const auto recordEnd = static_cast<std::uint32_t>(recordStart + words.size() * RecordSize);
  std::vector<std::uint8_t> out;
  PutBigEndian32(out, recordEnd);
  PutBigEndian32(out, recordStart);
  out.push_back(RecordSize);
  out.push_back(1);  // one source file
  out.insert(out.end(), Title.begin(), Title.end());
  for (std::size_t address = 0; address < words.size(); ++address) {
    out.push_back(static_cast<std::uint8_t>(address >> 16));
    out.push_back(static_cast<std::uint8_t>(address >> 8));
    out.push_back(static_cast<std::uint8_t>(address));
    out.push_back(static_cast<std::uint8_t>(words[address] >> 8));
    out.push_back(static_cast<std::uint8_t>(words[address]));
    out.push_back(0);  // source file 0
    const auto line = static_cast<std::uint16_t>(address + 1);
    out.push_back(static_cast<std::uint8_t>(line >> 8));
    out.push_back(static_cast<std::uint8_t>(line));
    out.push_back(0);  // not from a macro
  }
  out.insert(out.end(), SourceName.begin(), SourceName.end());
  return out;
}

std::filesystem::path WriteDemoObjectFile(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto path = folder / "demo.obj";
  const auto bytes = ObjectFileBytes(DemoProgram());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("Cannot write the demo object file " + Utf8FromPath(path));
  return path;
}
