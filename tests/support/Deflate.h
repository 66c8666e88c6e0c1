/*
 * Compresses a byte vector in memory with one zlib deflate call.
 */
#pragma once

#include <zlib.h>

#include <cstring>
#include <vector>

namespace kmtest {

// Deflates the bytes; windowBits 15 writes a zlib header, 31 a gzip header.
inline std::vector<unsigned char> deflated(const std::vector<unsigned char>& data, int windowBits) {
    z_stream stream;
    // The zeroed allocator fields make zlib use its default allocator.
    std::memset(&stream, 0, sizeof stream);
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Z_FINISH is called just once below, so the buffer must hold the whole result up front.
    std::vector<unsigned char> out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace kmtest
