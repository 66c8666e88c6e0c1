#pragma once

// A node that draws its children only where a separate stencil node covers the screen (or, inverted,
// only where it does not), with one bit of the GL stencil buffer per level of nesting.

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

class GNClippingNode : public GNNode {
public:
    GNClippingNode() = default;
    ~GNClippingNode() override;

    static GNClippingNode* create();
    static GNClippingNode* create(GNNode* stencil);

    bool init() override;
    virtual bool init(GNNode* stencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    // The stencil is not a child: it is drawn into the stencil buffer only.
    GNNode* getStencil() const { return mStencil; }
    void setStencil(GNNode* stencil);
    // Below 1, texture pixels of the stencil whose alpha is not above it leave holes in the mask.
    float getAlphaThreshold() const { return mAlphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { mAlphaThreshold = alphaThreshold; }
    bool isInverted() const { return mInverted; }
    void setInverted(bool inverted) { mInverted = inverted; }

protected:
    // Shared by all clipping nodes: the surface's stencil bits (-1 until the first init reads them) and
    // the bit of the clipping node being visited (-1 outside any), so that clipping nodes can nest.
    static int sStencilBits;
    static int sLayer;

private:
    GNNode* mStencil = nullptr;
    float mAlphaThreshold = 0.0f;
    bool mInverted = false;
};

} // namespace gannet
