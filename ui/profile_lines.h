#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Finds values in the text of an INI file by its lines, read as the INI
// library reads them, so that a value can be replaced where it stands and the
// rest of the file keeps its own layout byte for byte.

// Where a value stands in the text: its first byte and its length, without
// the blanks around it.
struct TValueSpot {
  std::size_t Offset = 0;
  std::size_t Length = 0;
};

// The first line of `key` in a section named `section`, the sections of that
// name taken as one; names are compared without regard to case.
std::optional<TValueSpot> FindValue(std::string_view text, std::string_view section, std::string_view key);
