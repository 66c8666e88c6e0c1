/*
 * Keeps a real and a displayed value for colour and opacity, the displayed one being the real one
 * multiplied by the parent's. Setters fetch the parent's value and pass it to the virtual update
 * methods, which recompute and, with cascading on, hand the result down to the children. Parent
 * and children are found through run-time casts, since this class is not itself a node.
 */
#include "brisquell/gannet/DefaultRGBAProtocol.h"

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNode.h"

namespace brisquell {

using gannet::GNRGBAProtocol;
using gannet::gnColor3B;
using gannet::gnMultiplyChannel;

gannet::GNNode* DefaultRGBAProtocol::asNode() {
    // A cast across to a sibling base class, which only the complete object's run-time type can
    // resolve.
    return dynamic_cast<gannet::GNNode*>(this);
}

GNRGBAProtocol* DefaultRGBAProtocol::cascadingParent(bool colour) {
    if (!(colour ? mCascadeColorEnabled : mCascadeOpacityEnabled)) {
        return nullptr;
    }
    gannet::GNNode* node = asNode();
    auto* parent = node ? dynamic_cast<GNRGBAProtocol*>(node->getParent()) : nullptr;
    if (!parent || !(colour ? parent->isCascadeColorEnabled() : parent->isCascadeOpacityEnabled())) {
        return nullptr;
    }
    return parent;
}

template <typename Visit> void DefaultRGBAProtocol::forEachRGBAChild(Visit visit) {
    gannet::GNNode* node = asNode();
    gannet::GNArray* children = node ? node->getChildren() : nullptr;
    if (!children) {
        return;
    }
    for (gannet::GNObject* child : *children) {
        if (!child) {
            break;
        }
        // Children without colour and opacity are skipped, and their own children are not visited.
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            visit(rgba);
        }
    }
}

void DefaultRGBAProtocol::setColor(const gnColor3B& color) {
    mDisplayedColor = mRealColor = color;
    GNRGBAProtocol* parent = cascadingParent(true);
    // Without a cascading parent, white takes the parent's place. The call is virtual, so a label
    // lays itself out again from here.
    updateDisplayedColor(parent ? parent->getDisplayedColor() : gannet::gnWHITE);
}

void DefaultRGBAProtocol::setOpacity(uint8_t opacity) {
    mDisplayedOpacity = mRealOpacity = opacity;
    GNRGBAProtocol* parent = cascadingParent(false);
    updateDisplayedOpacity(parent ? parent->getDisplayedOpacity() : 255);
}

void DefaultRGBAProtocol::updateDisplayedColor(const gnColor3B& parentColor) {
    // Starts from the real colour, not the last displayed one, so repeated updates do not darken
    // it step by step.
    mDisplayedColor.r = gnMultiplyChannel(mRealColor.r, parentColor.r);
    mDisplayedColor.g = gnMultiplyChannel(mRealColor.g, parentColor.g);
    mDisplayedColor.b = gnMultiplyChannel(mRealColor.b, parentColor.b);
    if (mCascadeColorEnabled) {
        forEachRGBAChild([this](GNRGBAProtocol* child) { child->updateDisplayedColor(mDisplayedColor); });
    }
}

void DefaultRGBAProtocol::updateDisplayedOpacity(uint8_t parentOpacity) {
    mDisplayedOpacity = gnMultiplyChannel(mRealOpacity, parentOpacity);
    if (mCascadeOpacityEnabled) {
        // Children get the product just computed, so opacity builds up level by level down the
        // tree.
        forEachRGBAChild([this](GNRGBAProtocol* child) { child->updateDisplayedOpacity(mDisplayedOpacity); });
    }
}

} // namespace brisquell
