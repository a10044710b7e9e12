#pragma once
// A board's result as one JSON object on one line (--json), for scripts:
// the fields of the log line, plus the exit code and the duration.
//   {"time":"2026-12-13T12:34:56Z","port":"COM1","controller":"90S8515",
//    "file":"firmware.hex","sha256":"c3ed...","words":512,"code":0,
//    "result":"OK","message":null,"duration_ms":5312}
// A field that does not apply is null; info and verify add what they
// report as "report".

#include "app/cli/run_log.h"

#include <cstdint>
#include <string>

std::string JsonResultLine(const TLogEntry& entry, std::int64_t durationMicros, const std::string& report);
