// The point, size and rectangle texts of sprite sheets ("{x,y}", "{w,h}", "{{x,y},{w,h}}") take any bytes
// up to the first zero byte, as the sheet readers hand them over.
#include "FuzzSupport.h"
#include "gannet/base/GNGeometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const gannet::GNRect rect = gannet::GNRectFromString(text.c_str());
    const gannet::GNSize sizeRead = gannet::GNSizeFromString(text.c_str());
    const gannet::GNPoint point = gannet::GNPointFromString(text.c_str());
    // Without a brace nothing is read.
    if (text.find('{') == std::string::npos) {
        kmfuzz::require(rect.equals(gannet::GNRectZero) && sizeRead.equals(gannet::GNSizeZero) &&
                        point.equals(gannet::GNPointZero));
    }
    return 0;
}
