#pragma once

#include "gannet/base/GNObject.h"

namespace kestrelmoor {

// The plug-in parts of a menu button that give it its look and extra behaviour, told when the button is
// pressed, focused, released and fired. A button calls them in ascending priority. Main thread only.
class ButtonComponent : public gannet::GNObject {
public:
    explicit ButtonComponent(int priority) : mPriority(priority) {}
    ~ButtonComponent() override = default;

    // The button was pressed.
    virtual void onSelected() = 0;
    // A game controller's focus reached the button.
    virtual void onControllerSelected() = 0;
    // The press ended; activated when the button fired.
    virtual void onUnselected(bool activated) = 0;
    // The button fired: components of priority 0 or below before the button's own callback, the others
    // after it.
    virtual void onActivated() = 0;
    // The button's toggle state changed.
    virtual void onToggled(bool toggled) { (void)toggled; }
    virtual void onControllerConnectionChanged(bool connected) { (void)connected; }

    int getPriority() const { return mPriority; }
    void setPriority(int priority) { mPriority = priority; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

    bool operator<(const ButtonComponent& other) const { return mPriority < other.mPriority; }
    bool operator<=(const ButtonComponent& other) const { return mPriority <= other.mPriority; }
    bool operator>(const ButtonComponent& other) const { return mPriority > other.mPriority; }
    bool operator>=(const ButtonComponent& other) const { return mPriority >= other.mPriority; }

private:
    int mPriority;
    int mTag = 0;
};

} // namespace kestrelmoor
