#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

// A 64-bit float boxed so that it can live in the engine's containers.
class GNDouble : public GNObject {
public:
    explicit GNDouble(double value) : mValue(value) {}

    double getValue() const { return mValue; }

    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    double mValue;
};

} // namespace gannet
