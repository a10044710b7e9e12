#include "ui/profile_lines.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::optional<TValueSpot> FindValue(std::string_view text, std::string_view section, std::string_view key)
{
    constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
    std::size_t start = text.starts_with(kUtf8Signature) ? kUtf8Signature.size() : 0;
    bool inSection = false;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsLineEnd(text[end])) ++end;
        const std::string_view line = TrimLeft(text.substr(start, end - start));
        const std::size_t lineStart = end - line.size();
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A line without the closing bracket is no section and changes none.
            const auto close = line.find(']');
            if (close != std::string_view::npos) inSection = SameName(TrimRight(TrimLeft(line.substr(1, close - 1))), section);
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || equals == 0) continue;
        if (!SameName(TrimRight(line.substr(0, equals)), key)) continue;
        const std::string_view value = TrimRight(TrimLeft(line.substr(equals + 1)));
        const std::size_t valueStart = value.empty() ? lineStart + equals + 1 : static_cast<std::size_t>(value.data() - text.data());
        return TValueSpot{valueStart, value.size()};
    }
    return std::nullopt;
}
