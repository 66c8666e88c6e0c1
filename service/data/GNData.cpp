/*
 * Holds one byte buffer that is replaced as a whole: creation goes through setData, which either
 * copies the caller's bytes or adopts them.
 */
#include "service/data/GNData.h"

#include "gannet/base/GNAssert.h"

#include <cstring>

namespace mvutil {

GNData::~GNData() {
    delete[] mBytes;
}

GNData* GNData::create(uint64_t size, unsigned char* bytes, bool copy) {
    GNData* data = new GNData();
    data->initWithData(size, bytes, copy);
    data->autorelease();
    return data;
}

void GNData::setData(uint64_t size, unsigned char* bytes, bool copy) {
    // Freed before the new bytes are looked at, so they must not lie in the current buffer.
    delete[] mBytes;
    mBytes = nullptr;
    mSize = 0;
    if (!gannet::gnCheck(bytes != nullptr || size == 0, "GNData: no bytes for a size above 0")) {
        return;
    }
    mSize = size;
    if (!copy) {
        // Adopted even at size 0, so the destructor frees it too.
        mBytes = bytes;
    } else if (size > 0) {
        mBytes = new unsigned char[size];
        std::memcpy(mBytes, bytes, size);
    }
}

bool GNData::initWithData(uint64_t size, unsigned char* bytes, bool copy) {
    setData(size, bytes, copy);
    return true;
}

} // namespace mvutil
