#pragma once

// The analytics consent question inside a popup; holds only what its callers need so far: the two answers,
// each passed on once to the callback the owner gave. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <functional>

namespace kestrelmoor {

class AnalyticsNode : public gannet::GNNodeRGBA {
public:
    using Answer = std::function<void()>;

    // Autoreleased.
    static AnalyticsNode* create(Answer accepted, Answer declined);

    // The first answer counts; later ones do nothing.
    void accept();
    void decline();

private:
    Answer mAccepted;
    Answer mDeclined;
    bool mAnswered = false;
};

} // namespace kestrelmoor
