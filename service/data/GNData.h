#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>

namespace mvutil {

// A reference-counted byte buffer. The buffer is freed with delete[], so one handed over without copying
// must come from new unsigned char[].
class GNData : public gannet::GNObject {
public:
    GNData() = default;
    ~GNData() override;

    // Autoreleased.
    static GNData* create(uint64_t size, unsigned char* bytes, bool copy);

    // Frees the current buffer, then copies the bytes (copy set) or takes them over. Null bytes with a
    // size above 0 are refused: the result is empty.
    void setData(uint64_t size, unsigned char* bytes, bool copy);
    bool initWithData(uint64_t size, unsigned char* bytes, bool copy);

    uint64_t getSize() const { return mSize; }
    // May be null when the size is 0.
    unsigned char* getBytes() const { return mBytes; }

private:
    uint64_t mSize = 0;
    unsigned char* mBytes = nullptr;
};

} // namespace mvutil
