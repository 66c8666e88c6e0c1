#pragma once

// Builds TMX map text for the tile-map tests and the seeds of the TMX fuzz harness.

#include "support/Base64Encode.h"
#include "support/Deflate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

// The gids as a layer stores them: four little-endian bytes each.
inline std::vector<unsigned char> gidBytes(const std::vector<uint32_t>& gids) {
    std::vector<unsigned char> bytes;
    for (const uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>(gid >> shift));
        }
    }
    return bytes;
}

// A base64 <data> element of the gids; compression "gzip" or "zlib" deflates them first.
inline std::string tmxData(const std::vector<uint32_t>& gids, const std::string& compression = "") {
    std::vector<unsigned char> bytes = gidBytes(gids);
    if (compression == "gzip" || compression == "zlib") {
        bytes = deflated(bytes, compression == "gzip" ? 31 : 15);
    }
    const std::string attribute = compression.empty() ? "" : " compression=\"" + compression + "\"";
    return "<data encoding=\"base64\"" + attribute + ">" + base64(bytes) + "</data>";
}

// A map element of that orientation and size around the body.
inline std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                          const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">" + body + "</map>\n";
}

} // namespace kmtest
