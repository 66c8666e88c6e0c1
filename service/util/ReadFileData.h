#pragma once

// Whole-file reading through the engine's file lookup, for the service library's readers (the audio layer
// among them). Main thread only, like the file lookup.

#include <cstdint>
#include <memory>
#include <string>

namespace mvutil {

// The whole file found for the path, read in mode "rb"; size gets its length. Null with size 0 for an
// empty path, a missing, unreadable or empty file. With quiet set the missing-file notice is off during
// the read and restored afterwards.
std::unique_ptr<unsigned char[]> readFileData(const std::string& path, int64_t* size, bool quiet);

} // namespace mvutil
