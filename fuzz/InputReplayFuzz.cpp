// The replay file of --input takes any bytes: read through the file as the program reads it, a file that is
// accepted holds no more events than lines, and a refused one says where.
#include "FuzzSupport.h"
#include "gannet/platform/GNInputReplay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile scratch("play.txt");
    const std::string& path = scratch.write(data, size);
    if (path.empty()) {
        return 0;
    }
    gannet::GNInputReplay replay;
    std::string error;
    if (replay.loadFile(path, &error)) {
        const size_t lines = static_cast<size_t>(std::count(data, data + size, '\n')) + 1;
        kmfuzz::require(replay.getEventCount() <= lines && error.empty());
    } else {
        kmfuzz::require(error.compare(0, 5, "line ") == 0);
    }
    return 0;
}
