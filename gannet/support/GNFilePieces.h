#pragma once

// GNFileUtils::writeFileAtomically for a file whose bytes lie in several buffers (a header before a large
// block of data), written one after the other without joining them first.

#include <cstddef>
#include <string>
#include <vector>

namespace gannet {

struct GNFilePiece {
    const void* bytes;
    size_t length;
};

// As GNFileUtils::writeFileAtomically with error, the file being the pieces in order.
bool gnWriteFileAtomically(const std::string& path, const std::vector<GNFilePiece>& pieces,
                           std::string* error = nullptr);

} // namespace gannet
