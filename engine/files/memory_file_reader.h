#pragma once
// The file calls of the object file load over bytes already in memory, so
// that a program file read once can be loaded without reading it again.

#include "engine/files/file_reader.h"

#include <memory>
#include <string_view>

// A reader over `bytes`, which must outlive it. It fails as a file would
// only where the load can tell: a negative seek gets the system's number.
std::unique_ptr<TFileReader> OpenBytesForReading(std::string_view bytes);
