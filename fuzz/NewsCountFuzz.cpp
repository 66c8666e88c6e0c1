// The news server's answer is read for its two counts; any bytes must give two numbers.
#include "service/platform/FrameworkWrapper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mvinternal::FrameworkWrapper::readNewsCounts(200, data, size);
    return 0;
}
