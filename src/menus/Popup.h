#pragma once

// A popup on the notification layer; holds only what its callers need so far: opening it at once or
// after the popups queued before it, closing it (which shows the next queued one) and the back key.
// Main thread only.

#include "gannet/base_nodes/GNNode.h"

#include <functional>

namespace kestrelmoor {

class Popup : public gannet::GNNode {
public:
    // Autoreleased; the content (may be null) becomes its child.
    static Popup* create(gannet::GNNode* content);
    bool initWithContent(gannet::GNNode* content);

    // Shown on the notification layer now, above a popup already shown.
    void open();
    // Shown now when no popup is shown, else once the popups shown and queued before it have closed.
    void queue();
    // Off the layer; the next queued popup comes up.
    virtual void close();
    // The back key: nothing while the pause overlay is shown; else the back callback when set, otherwise
    // the popup closes. True unless the pause overlay is shown.
    virtual bool handleBackKey();
    void setBackCallback(std::function<void()> callback) { mBackCallback = std::move(callback); }

    // Messages 105 and 10: the game pauses and input is blocked while a popup is up.
    void onEnter() override;
    bool isOpen() const { return mOpen; }

private:
    std::function<void()> mBackCallback;
    bool mOpen = false;
};

} // namespace kestrelmoor
