#pragma once
// The plain reason for a program file load's error number, which the box
// shows only as "I/O-Error #N": the tool's own numbers in its own words, the
// system's numbers in the system's words.

#include <cstdint>
#include <string>

// "the file ends too early" for 100, "Permission denied" for EACCES, ...;
// empty for 0 and for a number nobody has words for.
std::string FileErrorReason(std::int32_t error);

// The line the command line prints for a failed load of FILE: the box's
// text, then the reason: "I/O-Error #13: Permission denied". (A HEX file
// that breaks the format has its line and reason in its own message.)
std::string FileErrorWords(std::int32_t error);
