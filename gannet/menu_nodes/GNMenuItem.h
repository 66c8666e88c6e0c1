#pragma once

// What a menu hit-tests, highlights and activates: the enabled and selected states, and the two ways an
// activation is reported (a member function of a target, and a script tap handler). Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

namespace gannet {

// The activation callback: a member function of the target that takes the item.
using SEL_MenuHandler = SEL_CallFuncO;

template <typename Target> constexpr SEL_MenuHandler gnMenuSelector(void (Target::*method)(GNObject*)) {
    return static_cast<SEL_MenuHandler>(method);
}

class GNMenuItem : public GNNodeRGBA {
public:
    GNMenuItem() = default;
    ~GNMenuItem() override;

    // Autoreleased.
    static GNMenuItem* create();
    static GNMenuItem* create(GNObject* target, SEL_MenuHandler selector);

    // The target is not retained.
    bool initWithTarget(GNObject* target, SEL_MenuHandler selector);
    void setTarget(GNObject* target, SEL_MenuHandler selector);

    // When enabled: the target's selector, then the script tap handler through the script engine.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Replaces (and releases) any handler registered before.
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;

    int getScriptTapHandler() const { return mScriptTapHandler; }
    // The item's rectangle in its parent's space.
    GNRect rect() const;

protected:
    bool mSelected = false;
    bool mEnabled = true;
    GNObject* mListener = nullptr;
    SEL_MenuHandler mCallback = nullptr;
    int mScriptTapHandler = 0;
};

} // namespace gannet
