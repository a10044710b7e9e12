#include "ui/profile_encoding.h"

#include "ui/profile_code_page.h"

#include <optional>

std::optional<char32_t> NextCodePoint(std::string_view bytes, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // The lead byte gives the length, its own bits of the value and the
  // least value that needs this length (anything less is overlong).
  struct TLead {
    unsigned char Mask, Pattern;
    std::size_t Length;
    char32_t Smallest;
  };
  constexpr TLead kLeads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const TLead* form = nullptr;
  for (const TLead& candidate : kLeads)
    if ((lead & candidate.Mask) == candidate.Pattern) form = &candidate;
  if (form == nullptr) return std::nullopt;
  const std::size_t length = form->Length;
  const char32_t smallest = form->Smallest;
  char32_t value = lead & static_cast<unsigned char>(~form->Mask);
  if (bytes.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  pos += length;
  return value;
}

namespace {

bool IsUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();)
    if (!NextCodePoint(bytes, pos)) return false;
  return true;
}

}  // namespace

TProfileEncoding EncodingOf(std::string_view bytes) {
  // Valid UTF-8 is read as UTF-8 on every system: the tool writes a text
  // that the code page cannot hold as UTF-8 rather than change it. Text
  // in a code page is seldom valid UTF-8 once it leaves ASCII.
  return IsUtf8(bytes) ? TProfileEncoding::Utf8 : TProfileEncoding::CodePage;
}

std::string DecodeProfileBytes(std::string_view bytes, TProfileEncoding encoding) {
  if (encoding == TProfileEncoding::Utf8) return std::string(bytes);
  return DecodeCodePage(bytes);
}

std::string EncodeProfileText(std::string_view text, TProfileEncoding encoding) {
  if (encoding == TProfileEncoding::Utf8) return std::string(text);
  // What the code page cannot hold whole is kept as UTF-8: a stand-in
  // such as "L" for "\u0141" would name another file.
  return EncodeCodePage(text).value_or(std::string(text));
}

std::string_view CutUtf8(std::string_view bytes, std::size_t length) {
  if (bytes.size() <= length) return bytes;
  // Step back over continuation bytes to the start of the cut sequence.
  std::size_t end = length;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return bytes.substr(0, end);
}
