#pragma once

#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

// Curls the picture like a book page around a cone whose apex moves down and whose angle closes with the
// time.
class GNPageTurn3D : public GNGrid3DAction {
public:
    GNPageTurn3D();
    ~GNPageTurn3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNPageTurn3D* create(float duration, const GNSize& gridSize);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
};

} // namespace gannet
