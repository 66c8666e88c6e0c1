#pragma once

// The question whether usage statistics may be sent, as the content of a popup: a title, a text and two
// buttons. The node only lays them out and calls one of the two actions its creator handed it, then closes
// its popup; the creator records the answer. The kit's texts ask whether the statistics should stay off,
// so the green confirm button is the refusal and the plain cancel button the consent. Main thread only.

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

namespace kestrelmoor {

class MenuButton;

class AnalyticsNode : public gannet::GNNodeRGBA {
public:
    // Autoreleased. Either action may be null; the target is not retained (it owns the popup).
    static AnalyticsNode* create(gannet::GNObject* target, gannet::SEL_CallFunc cancelAction,
                                 gannet::SEL_CallFunc confirmAction);
    bool init(gannet::GNObject* target, gannet::SEL_CallFunc cancelAction, gannet::SEL_CallFunc confirmAction);

    // The buttons' callbacks: the action first, then the popup closes.
    void onConfirmPressed();
    void onCancelPressed();
    // Closes the popup that holds the node (its parent's parent), if it is one.
    void closePopup();

    MenuButton* getConfirmButton() const { return mConfirmButton; }
    MenuButton* getCancelButton() const { return mCancelButton; }

private:
    void runAction(gannet::SEL_CallFunc action);

    // Children of the node.
    MenuButton* mConfirmButton = nullptr;
    MenuButton* mCancelButton = nullptr;
    gannet::GNObject* mTarget = nullptr;
    gannet::SEL_CallFunc mCancelAction = nullptr;
    gannet::SEL_CallFunc mConfirmAction = nullptr;
};

} // namespace kestrelmoor
