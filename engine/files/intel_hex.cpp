#include "engine/files/intel_hex.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {
constexpr std::size_t ImageBytes = 65536;
constexpr std::size_t FrameBytes = 5;  // length, two address bytes, type, checksum

enum : std::uint8_t {
  Data = 0x00,
  End = 0x01,
  SegmentBase = 0x02,
  SegmentStart = 0x03,
  LinearBase = 0x04,
  LinearStart = 0x05
};

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

struct TRecord {
  std::uint8_t Type = 0;
  std::uint16_t Offset = 0;
  std::vector<std::uint8_t> Bytes;  // the data field
};

// A byte of the file as the message names it: a printable ASCII character
// in quotes, anything else by its value, so that the message stays plain
// text (and valid UTF-8) whatever the file holds.
std::string QuotedByte(char c) {
  const unsigned value = static_cast<unsigned char>(c);
  if (value >= 0x20 && value < 0x7F) return "'" + std::string(1, c) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", value);
  return text;
}

// One line without its line end into a record whose length and checksum
// hold; otherwise the reason it does not.
std::optional<TRecord> DecodeLine(std::string_view line, std::string& why) {
  if (line.front() != ':') {
    why = "the line does not start with ':'";
    return std::nullopt;
  }
  const std::string_view digits = line.substr(1);
  for (char c : digits)
    if (!HexDigit(c)) {
      why = QuotedByte(c) + " is not a hex digit";
      return std::nullopt;
    }
  if (digits.size() % 2 != 0) {
    why = "the line has an odd number of hex digits";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(*HexDigit(digits[i]) << 4 | *HexDigit(digits[i + 1])));
  if (bytes.size() < FrameBytes) {
    why = "the line is too short for a record";
    return std::nullopt;
  }
  const std::size_t length = bytes[0];
  if (bytes.size() != length + FrameBytes) {
    why = "the record says " + std::to_string(length) + " data bytes but holds " +
          std::to_string(bytes.size() - FrameBytes);
    return std::nullopt;
  }
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  if ((sum & 0xFF) != 0) {
    const unsigned expected = (bytes.back() - sum) & 0xFF;
    why = "checksum " + Hex(bytes.back(), 2) + " should be " + Hex(expected, 2);
    return std::nullopt;
  }
  TRecord record;
  record.Offset = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
  record.Type = bytes[3];
  record.Bytes.assign(bytes.begin() + 4, bytes.end() - 1);
  return record;
}

// The fixed data length of the address records; data records take any.
std::optional<std::size_t> FixedLength(std::uint8_t type) {
  switch (type) {
    case End: return 0;
    case SegmentBase:
    case LinearBase: return 2;
    case SegmentStart:
    case LinearStart: return 4;
    default: return std::nullopt;
  }
}

// The reader's state across lines.
class THexReader {
public:
  explicit THexReader(std::span<std::uint8_t> image) : Image_(image) {}

  // Applies one record; false with `why` set when it is refused.
  bool Apply(const TRecord& record, int line, std::string& why) {
    if (record.Type != Data) {
      const auto length = FixedLength(record.Type);
      if (!length) {
        why = "record type " + Hex(record.Type, 2) + " is not known";
        return false;
      }
      if (record.Bytes.size() != *length) {
        why = "a record of type " + Hex(record.Type, 2) + " holds " + std::to_string(*length) + " data bytes, not " +
              std::to_string(record.Bytes.size());
        return false;
      }
    }
    switch (record.Type) {
      case Data: return StoreData(record, line, why);
      case End: Ended_ = true; return true;
      case SegmentBase: Base_ = std::uint32_t{BaseValue(record)} << 4; return true;
      case LinearBase: Base_ = std::uint32_t{BaseValue(record)} << 16; return true;
      default: return true;  // start addresses: nothing to program
    }
  }

  bool Ended() const { return Ended_; }
  std::int32_t HighestByte() const { return Highest_; }

private:
  static std::uint16_t BaseValue(const TRecord& record) {
    return static_cast<std::uint16_t>(record.Bytes[0] << 8 | record.Bytes[1]);
  }

  bool StoreData(const TRecord& record, int line, std::string& why) {
    for (std::size_t i = 0; i < record.Bytes.size(); ++i) {
      const std::uint64_t address = std::uint64_t{Base_} + record.Offset + i;
      if (address >= ImageBytes) {
        why = "data at address " + Hex(static_cast<unsigned>(address), 5) + " lies beyond 64 KiB";
        return false;
      }
      // Grown only as far as the data reaches: a small file then costs little
      // to read, which keeps the fuzzer fast.
      if (address >= GivenOn_.size()) GivenOn_.resize(address + 1, 0);
      const int earlier = GivenOn_[address];
      // The same value twice is harmless; two values for one byte mean the
      // file does not say what to program.
      if (earlier != 0 && Image_[address] != record.Bytes[i]) {
        why = "address " + Hex(static_cast<unsigned>(address), 4) + " was given another value on line " +
              std::to_string(earlier);
        return false;
      }
      Image_[address] = record.Bytes[i];
      GivenOn_[address] = line;
      if (static_cast<std::int32_t>(address) > Highest_) Highest_ = static_cast<std::int32_t>(address);
    }
    return true;
  }

  std::span<std::uint8_t> Image_;
  std::vector<int> GivenOn_;  // the line that gave each byte, 0 for none; no entry: none yet
  std::uint32_t Base_ = 0;
  std::int32_t Highest_ = -1;
  bool Ended_ = false;
};

// The line without its line end and the blanks some editors leave around it.
std::string_view TrimBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}
}  // namespace

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(Utf8ByteOrderMark)) bytes.remove_prefix(Utf8ByteOrderMark.size());
  return bytes;
}

THexParseResult ParseIntelHex(std::string_view text, std::span<std::uint8_t> image) {
  text = WithoutByteOrderMark(text);
  THexParseResult result;
  THexReader reader(image);
  int line = 0;
  while (!text.empty() && !reader.Ended()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line;
    const std::string_view content = TrimBlanks(raw);
    if (content.empty()) continue;
    std::string why;
    const std::optional<TRecord> record = DecodeLine(content, why);
    if (!record || !reader.Apply(*record, line, why)) {
      result.Line = line;
      result.What = why;
      return result;
    }
  }
  result.Line = line;
  // A file cut short (a copy broken off) would otherwise program part of a
  // program as if it were all of it.
  if (!reader.Ended()) {
    result.What = "the file ends without an end record (type 01)";
    return result;
  }
  if (reader.HighestByte() < 0) {
    result.What = "the file holds no data";
    return result;
  }
  result.Ok = true;
  result.HighestByte = reader.HighestByte();
  return result;
}
