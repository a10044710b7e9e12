#pragma once
// The command line's name for the project's one UTF-8 path conversion.
#include "engine/files/utf8_path.h"
