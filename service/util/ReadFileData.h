#pragma once

// Whole-file reading through the engine's file lookup, for the service library's readers (the audio layer
// among them). Main thread only, like the file lookup.

#include "gannet/support/GNFileUtils.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mvutil {

// The whole file found for the path, read in mode "rb"; size (when given) gets its length. Null with size 0 for an
// empty path, a missing, unreadable or empty file. With quiet set the missing-file notice is off during
// the read and restored afterwards. A file longer than maxSize is refused unread. With problem given, why
// a file could not be read goes there instead of into a warning line (nothing for a missing file when
// quiet).
std::unique_ptr<unsigned char[]> readFileData(const std::string& path, int64_t* size, bool quiet,
                                              uint64_t maxSize = gannet::GNFileUtils::kNoSizeLimit,
                                              std::string* problem = nullptr);
// Frees a buffer released from what readFileData answered.
void freeFileData(unsigned char* bytes);

} // namespace mvutil
