#pragma once
// The plain reason for a program file load's error number, which the box
// shows only as "I/O-Error #N": the tool's own numbers in its own words, the
// system's numbers in the system's words.

#include <cstdint>
#include <string>

// "the file ends too early" for 100, "Permission denied" for EACCES, ...;
// empty for 0 and for a number nobody has words for.
std::string FileErrorReason(std::int32_t error);
