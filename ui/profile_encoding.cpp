#include "ui/profile_encoding.h"

#include <array>
#include <optional>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// Reads the code point at `pos` and moves past it; nothing for bytes that are
// not well-formed UTF-8 (overlong forms, surrogates and values beyond U+10FFFF
// included).
std::optional<char32_t> NextCodePoint(std::string_view bytes, std::size_t& pos)
{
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

[[maybe_unused]] bool IsUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();)
        if (!NextCodePoint(bytes, pos)) return false;
    return true;
}

#if !defined(_WIN32)

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined keep their
// own number. All other bytes are the Latin-1 code points.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t FromWindows1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::optional<char> ToWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

std::string DecodeCodePage(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) AppendUtf8(text, FromWindows1252(static_cast<unsigned char>(byte)));
    return text;
}

std::optional<std::string> EncodeCodePage(std::string_view text)
{
    std::string bytes;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = NextCodePoint(text, pos);
        const auto byte = c ? ToWindows1252(*c) : std::nullopt;
        if (!byte) return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

#else

std::wstring Widen(std::string_view bytes, UINT codePage)
{
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage)
{
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

#endif

}  // namespace

TProfileEncoding EncodingOf(std::string_view bytes)
{
#if defined(_WIN32)
    (void)bytes;
    return TProfileEncoding::CodePage;
#else
    return IsUtf8(bytes) ? TProfileEncoding::Utf8 : TProfileEncoding::CodePage;
#endif
}

TProfileEncoding NewValueEncoding()
{
#if defined(_WIN32)
    return TProfileEncoding::CodePage;
#else
    return TProfileEncoding::Utf8;
#endif
}

std::string DecodeProfileBytes(std::string_view bytes, TProfileEncoding encoding)
{
    if (encoding == TProfileEncoding::Utf8) return std::string(bytes);
#if defined(_WIN32)
    return Narrow(Widen(bytes, CP_ACP), CP_UTF8);
#else
    return DecodeCodePage(bytes);
#endif
}

std::string EncodeProfileText(std::string_view text, TProfileEncoding encoding)
{
    if (encoding == TProfileEncoding::Utf8) return std::string(text);
#if defined(_WIN32)
    return Narrow(Widen(text, CP_UTF8), CP_ACP);
#else
    return EncodeCodePage(text).value_or(std::string(text));
#endif
}

std::string_view CutUtf8(std::string_view bytes, std::size_t length)
{
    if (bytes.size() <= length) return bytes;
    // Step back over continuation bytes to the start of the cut sequence.
    std::size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    return bytes.substr(0, end);
}
