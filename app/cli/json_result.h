#pragma once
// A board's result as one JSON object on one line (--json), for scripts:
// the fields of the log line, plus the exit code and the duration.
//   {"time":"2026-12-13T12:34:56Z","port":"COM1","controller":"90S8515",
//    "file":"firmware.hex","sha256":"c3ed...","words":512,"code":0,
//    "result":"OK","message":null,"duration_ms":5312}
// A field that does not apply is null; a run the engine warned of adds the
// warnings as "warnings" (["Warning: S8515C is not programmed: ..."]), and
// info and verify add what they report as "report". Every line is valid JSON in UTF-8 whatever the names
// hold: a byte that is no part of a well-formed UTF-8 character is given as
// U+FFFD, and a port or file name with such bytes has its bytes in hex
// beside it ("file_bytes":"66a92e686578" for the Latin-1 name "f\xE9.hex").

#include "app/cli/run_log.h"

#include <cstdint>
#include <string>

std::string JsonResultLine(const TLogEntry& entry, std::int64_t durationMicros, const std::string& report);
