#pragma once
// What read writes: the whole text through the one whole-file writer, so
// that a run that fails half-way never leaves a cut-off file under the name
// asked for, and nothing but a regular file is ever replaced.

#include "engine/outcome.h"

#include <string>

// Ok, or a FileError with the system's reason. The name "-" stands for
// standard output: the text then goes to `standardOutput`, which the run
// prints once the boards are done.
TOutcome WriteOutputFile(const std::string& utf8Name, const std::string& text, std::string& standardOutput);
