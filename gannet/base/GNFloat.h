#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

// A 32-bit float boxed so that it can live in the engine's containers.
class GNFloat : public GNObject {
public:
    explicit GNFloat(float value) : mValue(value) {}

    // Autoreleased box.
    static GNFloat* create(float value);

    float getValue() const { return mValue; }

    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    float mValue;
};

} // namespace gannet
