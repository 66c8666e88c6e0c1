#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>

namespace gannet {

// A signed 32-bit integer boxed so that it can live in the engine's containers.
class GNInteger : public GNObject {
public:
    explicit GNInteger(int32_t value) : mValue(value) {}

    // Autoreleased box.
    static GNInteger* create(int32_t value);

    int32_t getValue() const { return mValue; }

    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    int32_t mValue;
};

} // namespace gannet
