#pragma once

// A one-line text input under a question, as the rename popup asks for a name: the keyboard opens at
// creation and whenever a touch reaches the node, and closes when the node leaves the scene. It keeps a
// return and a cancel callback, which nothing in the game fires yet. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/text_input/GNTextFieldTTF.h"

#include <functional>
#include <string>

namespace kestrelmoor {

class TextfieldNode : public gannet::GNNodeRGBA, public gannet::GNTargetedTouchDelegate {
public:
    using Callback = std::function<void()>;

    static constexpr int kMaxLength = 20;

    // The initial text is also the placeholder shown while the field is empty. Autoreleased.
    static TextfieldNode* create(const std::string& question, const std::string& initialText, Callback onReturn,
                                 Callback onCancel, float width);

    void setReturnCallback(Callback callback) { mReturnCallback = std::move(callback); }
    gannet::GNTextFieldTTF* getTextField() const { return mTextField; }
    void fireReturnCallback();
    void fireCancelCallback();

    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch*, gannet::GNEvent*) override {}
    void gnTouchEnded(gannet::GNTouch*, gannet::GNEvent*) override {}
    void gnTouchCancelled(gannet::GNTouch*, gannet::GNEvent*) override {}
    void onEnter() override;
    void onExit() override;

private:
    bool initWithQuestion(const std::string& question, const std::string& initialText, float width);

    Callback mReturnCallback;
    Callback mCancelCallback;
    gannet::GNTextFieldTTF* mTextField = nullptr;
};

} // namespace kestrelmoor
