#pragma once

#include "gannet/actions/GNFlipX3D.h"

namespace gannet {

// Turns the picture half round its horizontal axis on a 1 x 1 grid: at the end it shows upside down.
class GNFlipY3D : public GNFlipX3D {
public:
    GNFlipY3D();
    ~GNFlipY3D() override;

    // Autoreleased.
    static GNFlipY3D* create(float duration);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
};

} // namespace gannet
