/*
 * Stacks a question label over a text field in one inner node and ties the keyboard and touch
 * registration to the node's life in the scene. Creation stores the callbacks, builds the labels
 * and opens the keyboard; entering the scene registers for touches, and leaving it undoes both.
 */
#include "src/menus/TextfieldNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

namespace {
constexpr int kTouchPriority = -2;
}

TextfieldNode* TextfieldNode::create(const std::string& question, const std::string& initialText, Callback onReturn,
                                     Callback onCancel, float width) {
    return gannet::gnCreateAutoreleased<TextfieldNode>([&](TextfieldNode* node) {
        node->mReturnCallback = std::move(onReturn);
        node->mCancelCallback = std::move(onCancel);
        return node->initWithQuestion(question, initialText, width);
    });
}

// Fails before anything is attached or added if the base init or either label fails, so after
// success mTextField is set and the other methods use it unchecked.
bool TextfieldNode::initWithQuestion(const std::string& question, const std::string& initialText, float width) {
    if (!init()) {
        return false;
    }
    mTextField = gannet::GNTextFieldTTF::textFieldWithPlaceHolder(
        initialText.c_str(), gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentCenter, getFontName(3),
        static_cast<float>(getFontSize(3)));
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(question.c_str(), getFontName(0), static_cast<float>(getFontSize(0)),
                                   gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentCenter);
    if (!mTextField || !label) {
        return false;
    }
    mTextField->setMaxLength(kMaxLength);
    mTextField->setColor(gannet::gnColor3B{0, 0, 0});
    mTextField->setString(initialText.c_str());
    mTextField->attachWithIME();

    gannet::GNNode* inner = gannet::GNNode::create();
    // Measured after the text is set and not updated later. A 40 high label over a 30 high field
    // gives a height of 70, with the question's top at 70 and the field's bottom at 0.
    const gannet::GNSize size(width, label->getContentSize().height + mTextField->getContentSize().height);
    inner->setContentSize(size);
    label->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    label->setPosition(gannet::GNPoint(size.width * 0.5f, size.height));
    mTextField->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mTextField->setPosition(gannet::GNPoint(size.width * 0.5f, 0.0f));
    inner->addChild(label);
    inner->addChild(mTextField);
    addChild(inner);
    setContentSize(size);
    return true;
}

void TextfieldNode::onEnter() {
    gannet::GNNodeRGBA::onEnter();
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void TextfieldNode::onExit() {
    mTextField->detachWithIME();
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    gannet::GNNodeRGBA::onExit();
}

// There is no bounds test: each touch offered to the node is claimed and reopens the keyboard,
// wherever it lands.
bool TextfieldNode::gnTouchBegan(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    mTextField->attachWithIME();
    return true;
}

// Calling an empty std::function throws, so a missing callback is skipped.
void TextfieldNode::fireReturnCallback() {
    if (mReturnCallback) {
        mReturnCallback();
    }
}

void TextfieldNode::fireCancelCallback() {
    if (mCancelCallback) {
        mCancelCallback();
    }
}

} // namespace kestrelmoor
