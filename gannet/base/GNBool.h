#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

// A bool boxed so that it can live in the engine's containers.
class GNBool : public GNObject {
public:
    explicit GNBool(bool value) : mValue(value) {}

    bool getValue() const { return mValue; }

    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    bool mValue;
};

} // namespace gannet
