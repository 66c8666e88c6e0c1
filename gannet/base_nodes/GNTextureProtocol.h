#pragma once

#include "gannet/base_nodes/GNBlendProtocol.h"

namespace gannet {

class GNTexture2D;

// Nodes that draw from one texture.
class GNTextureProtocol : public GNBlendProtocol {
public:
    ~GNTextureProtocol() override = default;

    virtual GNTexture2D* getTexture() const = 0;
    virtual void setTexture(GNTexture2D* texture) = 0;
};

} // namespace gannet
