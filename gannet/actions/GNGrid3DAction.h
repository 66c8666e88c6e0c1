#pragma once

#include "gannet/actions/GNGridAction.h"
#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNGrid3D.h"

namespace gannet {

// Base of the effects that move the shared vertices of a GNGrid3D.
class GNGrid3DAction : public GNGridAction {
public:
    GNGrid3DAction();
    ~GNGrid3DAction() override;

    // Autoreleased; null for a grid size a GNGrid3D cannot have.
    static GNGrid3DAction* create(float duration, const GNSize& gridSize);

    // A new autoreleased GNGrid3D of the action's size.
    GNGridBase* getGrid() override;
    GNObject* copyWithZone(GNZone* zone) override;

    // The vertices of the grid this action deforms; zeros (and nothing written) when it has none.
    gnVertex3F vertex(const GNPoint& position) const;
    gnVertex3F originalVertex(const GNPoint& position) const;
    void setVertex(const GNPoint& position, const gnVertex3F& vertex);

protected:
    bool isGridOfThisKind(GNGridBase* grid) const override;
    GNGrid3D* grid3D() const;

    // Hands every vertex (i, j) of the grid, i outer, its original position to change; writes the result.
    template <typename Change> void deformVertices(Change&& change) {
        GNGrid3D* grid = grid3D();
        if (!grid) {
            return;
        }
        const std::vector<gnVertex3F>& from = grid->getOriginalVertices();
        std::vector<gnVertex3F>& to = grid->getVertices();
        const uint32_t across = static_cast<uint32_t>(mGridSize.width) + 1;
        const uint32_t up = static_cast<uint32_t>(mGridSize.height) + 1;
        size_t index = 0;
        for (uint32_t i = 0; i < across; ++i) {
            for (uint32_t j = 0; j < up; ++j, ++index) {
                gnVertex3F v = from[index];
                change(i, j, v);
                to[index] = v;
            }
        }
    }
};

} // namespace gannet
