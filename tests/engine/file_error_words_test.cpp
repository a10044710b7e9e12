// The reasons a program file load gets beside its "I/O-Error #N".

#include "engine/files/file_error_words.h"
#include "engine/files/object_file.h"
#include "engine/files/program_file.h"
#include "platform/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

#if defined(_WIN32)
constexpr int NegativeSeek = ERROR_NEGATIVE_SEEK;
constexpr int Refused = ERROR_ACCESS_DENIED;
#else
constexpr int NegativeSeek = EINVAL;
constexpr int Refused = EACCES;
#endif

TEST(FileErrorReason, OwnNumbersInOwnWordsAndTheSystemsInItsWords) {
  const struct {
    std::int32_t Error;
    std::string Reason;
  } cases[] = {
      {0, ""},
      {ObjectFileError::ShortRead, "the file ends too early"},
      {ObjectFileError::AddressTooHigh, "not a program file: a record's address lies beyond 64 KiB"},
      {ObjectFileError::BadRecordLength, "not a program file: its records are shorter than 5 bytes"},
      {ObjectFileError::NoRecords, "not a program file: it holds no records"},
      {HexFileError::BadContent, "the file breaks the Intel HEX format"},
      {HexFileError::TooLarge, "the file is larger than 8 MiB"},
      // A binary whose header points before its start: the system's "invalid
      // argument" would only mislead.
      {NegativeSeek, "not a program file: its header points before the file's start"},
      {Refused, SystemErrorText(Refused)},
      {987654, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileErrorReason(c.Error), c.Reason) << c.Error;
#if !defined(_WIN32)
  EXPECT_EQ(FileErrorReason(EACCES), "Permission denied");
#endif
  EXPECT_FALSE(FileErrorReason(Refused).empty());
}

}  // namespace
