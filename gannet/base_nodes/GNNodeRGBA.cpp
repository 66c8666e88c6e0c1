/*
 * Creates colour and opacity nodes and hands them to the autorelease pool.
 */
#include "gannet/base_nodes/GNNodeRGBA.h"

namespace gannet {

GNNodeRGBA::GNNodeRGBA() = default;

GNNodeRGBA::~GNNodeRGBA() = default;

GNNodeRGBA* GNNodeRGBA::create() {
    auto* node = new GNNodeRGBA();
    node->autorelease();
    return node;
}

} // namespace gannet
