#pragma once

// A menu item showing a label (any node with a text and a colour): it zooms while pressed and takes a grey
// colour while disabled. Main thread only.

#include "gannet/menu_nodes/GNMenuItem.h"

namespace gannet {

class GNMenuItemLabel : public GNMenuItem {
public:
    GNMenuItemLabel() = default;
    ~GNMenuItemLabel() override = default;

    // Autoreleased.
    static GNMenuItemLabel* create(GNNode* label);
    static GNMenuItemLabel* create(GNNode* label, GNObject* target, SEL_MenuHandler selector);

    bool initWithLabel(GNNode* label, GNObject* target, SEL_MenuHandler selector);

    // Stops the zoom and goes back to the resting scale first.
    void activate() override;
    // Zooms to 1.2 times the resting scale; a zoom still running is stopped, the resting scale kept.
    void selected() override;
    void unselected() override;
    // Disabled shows the disabled colour; enabled again, the label's own colour comes back.
    void setEnabled(bool enabled) override;

    virtual const gnColor3B& getDisabledColor() const;
    virtual void setDisabledColor(const gnColor3B& color);
    virtual GNNode* getLabel() const;
    // The label becomes a child anchored at its corner; the item takes its size. The label already shown
    // changes nothing.
    virtual void setLabel(GNNode* label);

    // Sets the label's text and takes its new size.
    void setString(const char* text);

protected:
    gnColor3B mDisabledColor = {126, 126, 126};
    // A child of the item.
    GNNode* mLabel = nullptr;
    gnColor3B mColorBackup = {255, 255, 255};
    float mOriginalScale = 1.0f;
};

} // namespace gannet
