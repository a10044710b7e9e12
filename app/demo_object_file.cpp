#include "app/demo_object_file.h"

#include "engine/files/utf8_path.h"

#include <stdexcept>
#include <string_view>

namespace {

constexpr int DemoWords = 512;
// Both with their terminating zero, as the assembler writes them.
constexpr std::string_view Title("AVR Object File", 16);
constexpr std::string_view SourceName("demo.asm", 9);

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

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

TObjectFileContent DemoObjectFile(const std::vector<std::uint16_t>& words) {
  TObjectFileContent content{
      .Title = Bytes(Title), .Records = RecordsFromAddressZero(words), .SourceNames = Bytes(SourceName)};
  for (TObjectRecord& record : content.Records) record.Line = static_cast<std::uint16_t>(record.Address + 1);
  return content;
}

std::filesystem::path WriteDemoObjectFile(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto path = folder / "demo.obj";
  if (!WriteObjectFile(path, ObjectFileBytes(DemoObjectFile(DemoProgram()))))
    throw std::runtime_error("Cannot write the demo object file " + Utf8FromPath(path));
  return path;
}
