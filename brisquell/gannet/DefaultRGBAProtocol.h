#pragma once

// Colour and opacity for the library's nodes that derive from GNNode rather than GNNodeRGBA, taken as a
// further base class. Unlike the engine's cascade, setting the colour or the opacity always recomputes the
// displayed value (and so reaches a deriving node's update hooks), also with cascading off.
// Main thread only, like the nodes that use it.

#include "gannet/base_nodes/GNRGBAProtocol.h"

#include <cstdint>

namespace gannet {
class GNNode;
}

namespace brisquell {

class DefaultRGBAProtocol : public gannet::GNRGBAProtocol {
public:
    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override { return mRealColor; }
    const gannet::gnColor3B& getDisplayedColor() const override { return mDisplayedColor; }
    uint8_t getDisplayedOpacity() const override { return mDisplayedOpacity; }
    uint8_t getOpacity() const override { return mRealOpacity; }
    void setOpacity(uint8_t opacity) override;
    // Opacity never modifies the colour here: the argument is ignored.
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return mCascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { mCascadeColorEnabled = enabled; }
    // Deriving nodes override these two to react, calling this version first.
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    bool isCascadeOpacityEnabled() const override { return mCascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { mCascadeOpacityEnabled = enabled; }
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

protected:
    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    gannet::gnColor3B mDisplayedColor = gannet::gnWHITE;
    gannet::gnColor3B mRealColor = gannet::gnWHITE;
    bool mCascadeColorEnabled = false;
    bool mCascadeOpacityEnabled = false;

private:
    // The node this mixin is part of, or null when the object is no node.
    gannet::GNNode* asNode();
    // The parent's RGBA interface when this node and its parent both cascade that value, else null.
    gannet::GNRGBAProtocol* cascadingParent(bool colour);
    template <typename Visit> void forEachRGBAChild(Visit visit);
};

} // namespace brisquell
