#pragma once

// What the save section harnesses share: the bytes a section writes, and the round trip of a versioned
// section (read, write, read again, write the same bytes).

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/util/DataOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace kmfuzz {

// The bytes of the file that write fills at the path.
inline std::string writtenBytes(const std::string& path,
                                const std::function<void(kestrelmoor::DataOutputStream*)>& write) {
    kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(path);
    require(stream != nullptr);
    write(stream);
    stream->close();
    require(!stream->hasFailed());
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first byte picks the version (8 to 11), the rest is the section. A section that reads is written
// back, and what it writes reads again to an equal section that writes the same bytes.
template <typename Section>
using SectionReader = std::function<bool(const std::string&, int32_t, Section*)>;
template <typename Section>
using SectionWriter = std::function<void(kestrelmoor::DataOutputStream*, int32_t, const Section&)>;

template <typename Section>
void checkVersionedRoundTrip(const uint8_t* data, size_t size, ScratchFile& input, const ScratchFile& output,
                             const SectionReader<Section>& read, const SectionWriter<Section>& write,
                             const std::function<bool(const Section&, const Section&)>& same) {
    if (size < 1) {
        return;
    }
    const int32_t version = 8 + data[0] % 4;
    const std::string& path = input.write(data + 1, size - 1);
    if (path.empty() || output.path().empty()) {
        return;
    }
    const auto bytesOf = [&](const Section& section) {
        return writtenBytes(output.path(),
                            [&](kestrelmoor::DataOutputStream* stream) { write(stream, version, section); });
    };
    gannet::GNPoolManager::sharedPoolManager()->push();
    Section first;
    if (read(path, version, &first)) {
        const std::string once = bytesOf(first);
        Section second;
        require(read(output.path(), version, &second));
        require(same(first, second));
        require(bytesOf(second) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
}

} // namespace kmfuzz
