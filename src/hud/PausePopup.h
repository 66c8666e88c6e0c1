#pragma once

#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace kestrelmoor {

// The battle's pause menu; holds only what its callers need so far: opening it (messages 105 and 10) puts
// it on the notification layer, closing it (messages 106 and 11) takes it off. Main thread only.
class PausePopup : public gannet::GNNode {
public:
    // Autoreleased.
    static PausePopup* create(int32_t kind);

    void open();
    void close();
    bool isOpen() const { return mOpen; }

private:
    bool mOpen = false;
};

} // namespace kestrelmoor
