#pragma once

// A screen's controller navigation between its buttons and its button bindings. The controller layer of
// this game is inert: screens create and call it, and none of its operations has an effect. Main thread
// only.

#include "gannet/base_nodes/GNNode.h"
#include "src/hud/InertInputDelegate.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>
#include <functional>

namespace kestrelmoor {

class MenuButton;

class ControlHandler : public gannet::GNNode, public InertInputDelegate, public IGameEventReceiver {
public:
    using Binding = std::function<void()>;

    ~ControlHandler() override;

    // 1 for popups, 0 elsewhere. Listens to messages 110 and 111 (full-screen overlays), which it ignores.
    // Autoreleased.
    static ControlHandler* create(uint8_t inputGroup);

    void selectNode(gannet::GNNode* node) { (void)node; }
    void selectButton(MenuButton* button) { (void)button; }
    void resetFocus() {}
    void activate() {}
    void deactivate() {}
    void addNode(MenuButton* button) { (void)button; }
    void removeNode(MenuButton* button) { (void)button; }
    void clearNodes() {}
    void setButtonCallback(int code, Binding callback) { (void)code, (void)callback; }
    void setActionCallback(int code, Binding callback) { (void)code, (void)callback; }
    void commitBindings() {}

    // Null: no button ever has the controller focus.
    MenuButton* getFocusedNode() const { return nullptr; }
    bool isActive() const { return false; }
    uint8_t getInputGroup() const { return mInputGroup; }

    void update(float) override {}
    void onGameEvent(Message*) override {}

private:
    uint8_t mInputGroup = 0;
};

} // namespace kestrelmoor
