#include "engine/files/object_file.h"

#include "engine/files/object_file_opener.h"

#include <array>
#include <string>
#include <system_error>

namespace {
constexpr std::size_t HeaderSize = 10;
constexpr std::size_t UsedRecordBytes = 5;  // 3 address bytes, high byte, low byte

std::int32_t BigEndian32(const std::uint8_t* p) {
  const std::uint32_t value =
      (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  return static_cast<std::int32_t>(value);
}

// One read request that must deliver all `count` bytes.
int ReadExactly(TFileReader& file, std::uint8_t* buffer, std::size_t count) {
  std::size_t got = 0;
  const int error = file.Read(buffer, count, got);
  if (error != 0) return error;
  return got < count ? ObjectFileError::ShortRead : 0;
}

// Reads the header and every record into the image; the first failure ends
// the load with its number.
std::int32_t ReadRecords(TFileReader& file, TFlashImage& image, std::int32_t& highestWordAddress) {
  // Record lengths go up to 255; the buffer takes any of them whole, so a
  // long record never writes past it and the position moves by the full length.
  std::array<std::uint8_t, 256> buffer{};
  if (const int error = ReadExactly(file, buffer.data(), HeaderSize)) return error;
  const std::int32_t end = BigEndian32(&buffer[0]);
  const std::int32_t start = BigEndian32(&buffer[4]);
  const std::size_t recordLength = buffer[8];
  if (const int error = file.Seek(start)) return error;

  for (bool first = true;; first = false) {
    std::int64_t position = 0;
    if (const int error = file.Position(position)) return error;
    // A file without a single record is no program (a text file picked by
    // mistake often looks like one): loading it would erase the controller
    // and program one erased word without a word of warning.
    if (position >= end) return first ? ObjectFileError::NoRecords : 0;
    // A shorter record would leave the address or the word incomplete, and a
    // length of 0 would never move the position.
    if (recordLength < UsedRecordBytes) return ObjectFileError::BadRecordLength;
    if (const int error = ReadExactly(file, buffer.data(), recordLength)) return error;
    const std::int32_t address = (std::int32_t{buffer[0]} << 16) | (std::int32_t{buffer[1]} << 8) | buffer[2];
    // The image holds 32,768 words; a word beyond it cannot be programmed,
    // so the file is refused rather than cut short in silence.
    if (address > MaxImageWordAddress) return ObjectFileError::AddressTooHigh;
    const std::size_t index = 2 * static_cast<std::size_t>(address);
    image[index + 1] = buffer[3];
    image[index] = buffer[4];
    if (address > highestWordAddress) highestWordAddress = address;
  }
}
}  // namespace

std::int32_t LoadObjectFileFrom(const std::string& utf8Name, const TFileOpener& open, TFlashImage& image,
                                std::int32_t& highestWordAddress) {
  image.fill(0xFF);
  highestWordAddress = 0;

  int openError = 0;
  std::unique_ptr<TFileReader> file = open(utf8Name, openError);
  // A refused open that names no reason must still not pass for a complete
  // load of an empty file: that would program an erased image.
  if (!file) return openError != 0 ? openError : ObjectFileError::ShortRead;

  const std::int32_t result = ReadRecords(*file, image, highestWordAddress);
  const int closeError = file->Close();
  // After a complete read nothing else reports a failing close, so it must
  // not pass unseen; after a failed read the first failure is the one to show.
  if (result == 0 && closeError != 0)
    throw std::system_error(closeError, std::system_category(), "Closing the object file failed");
  return result;
}

std::int32_t LoadObjectFile(const std::string& utf8Name, TFlashImage& image, std::int32_t& highestWordAddress) {
  return LoadObjectFileFrom(utf8Name, OpenFileForReading, image, highestWordAddress);
}
