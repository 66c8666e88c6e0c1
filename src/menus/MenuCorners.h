#pragma once

// The darkened screen corners of the full-screen menus: four quarters of the gradient, each mirrored
// towards its corner and multiplied over what lies below. Main thread only.

namespace gannet {
class GNNode;
} // namespace gannet

namespace kestrelmoor {

class MenuCorners {
public:
    static void addTo(gannet::GNNode* scene, int z);
};

} // namespace kestrelmoor
