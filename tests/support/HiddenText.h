#pragma once

// Hides every text label under a node before a picture is taken: fonts differ between machines.

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/label_nodes/GNLabelTTF.h"

namespace kmtest {

inline void hideText(gannet::GNNode* node) {
    if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
        node->setVisible(false);
    }
    for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
        hideText(child);
    }
}

} // namespace kmtest
