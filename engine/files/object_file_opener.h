#pragma once
// The object file load over a chosen file layer, so that failures of the
// file system that a real disk rarely shows (a failing close, a read error)
// can be exercised. LoadObjectFile uses OpenFileForReading.

#include "engine/files/file_reader.h"
#include "engine/files/flash_image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using TFileOpener = std::function<std::unique_ptr<TFileReader>(const std::string& utf8Name, int& error)>;

std::int32_t LoadObjectFileFrom(const std::string& utf8Name, const TFileOpener& open, TFlashImage& image,
                                std::int32_t& highestWordAddress);
