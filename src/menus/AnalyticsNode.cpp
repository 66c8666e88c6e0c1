/*
 * Builds a two-button question panel and passes the answer on. init creates the labels and buttons
 * first, derives the node's size from theirs and then places whatever could be created, so a
 * missing piece does not make it fail. A press runs the stored member function on mTarget and
 * afterwards looks up the enclosing popup through the parents to close it. The button callbacks
 * hold the plain node pointer, so they rely on the node being alive when they fire.
 */
#include "src/menus/AnalyticsNode.h"

#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/util/FontTable.h"

#include <cmath>

namespace kestrelmoor {

namespace {

const gannet::gnColor3B kTextColor{80, 80, 80};
constexpr float kButtonScale = 1.25f;
constexpr int kButtonTouchPriority = -2;

// A popup button with its icon and its controller hint; null without its frames.
MenuButtonSprite* makeButton(const char* frame, const char* icon, float iconX, MenuButton::Callback callback) {
    // The three looks are found by suffix: "ButtonMiddle" also needs "ButtonMiddlePressed" and
    // "ButtonMiddleSelect".
    const std::string name = frame;
    MenuButtonSprite* button = MenuButtonSprite::create(name.c_str(), (name + "Pressed").c_str(),
                                                        (name + "Select").c_str(), std::move(callback));
    if (!button) {
        return nullptr;
    }
    const std::string iconName = icon;
    const std::string pressed = iconName + "Pressed";
    // The pressed icon also stands for a disabled button; a selected one keeps the normal icon.
    if (SpriteFrameComponent* look = SpriteFrameComponent::create(button, 0, iconName.c_str(), pressed.c_str(),
                                                                  iconName.c_str())) {
        if (gannet::GNSprite* sprite = look->getSprite()) {
            // With the anchor in the middle, iconX is where the icon's centre lies, however wide
            // its frame is.
            sprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            sprite->setPositionX(iconX);
        }
        button->addComponent(look);
    }
    button->addComponent(ControllerButtonComponent::create(button, 'a', false, false, 0.0f, 0.0f, 1.0f));
    button->setScale(kButtonScale);
    return button;
}

// A width of 0 picks the overload without dimensions, as for the title; the text passes a width of
// 280 and gets centred lines. The key is looked up in the language table, so the measured size,
// and with it the whole layout, depends on the language.
gannet::GNLabelTTF* makeLabel(const char* key, int sizeType, const gannet::GNSize& dimensions) {
    const std::string text = mvutil::Language::getString(key);
    gannet::GNLabelTTF* label =
        dimensions.width > 0.0f
            ? gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)),
                                         dimensions, gannet::kGNTextAlignmentCenter)
            : gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)));
    if (label) {
        label->setColor(kTextColor);
        // Anchored at the middle of the top edge: the y that init sets is where the label starts,
        // and it extends downwards from there.
        label->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    }
    return label;
}

} // namespace

AnalyticsNode* AnalyticsNode::create(gannet::GNObject* target, gannet::SEL_CallFunc cancelAction,
                                     gannet::SEL_CallFunc confirmAction) {
    return gannet::gnCreateAutoreleased<AnalyticsNode>(
        [&](AnalyticsNode* node) { return node->init(target, cancelAction, confirmAction); });
}

bool AnalyticsNode::init(gannet::GNObject* target, gannet::SEL_CallFunc cancelAction,
                         gannet::SEL_CallFunc confirmAction) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    mTarget = target;
    mCancelAction = cancelAction;
    mConfirmAction = confirmAction;

    gannet::GNLabelTTF* title = makeLabel("T_GOOGLE_ANALYTICS_TITLE", 29, gannet::GNSize(0.0f, 0.0f));
    gannet::GNLabelTTF* text = makeLabel("T_GOOGLE_ANALYTICS_TEXT", 30, gannet::GNSize(280.0f, 0.0f));
    MenuButtonSprite* confirm =
        makeButton("ButtonMiddleGreen", "IconConfirm", 26.0f, [this](MenuButton*) { onConfirmPressed(); });
    MenuButtonSprite* cancel =
        makeButton("ButtonMiddle", "IconCancel", 27.0f, [this](MenuButton*) { onCancelPressed(); });
    // A piece that could not be created counts as size 0, which keeps the arithmetic below valid
    // without it.
    const gannet::GNSize titleSize = title ? title->getContentSize() : gannet::GNSize();
    const gannet::GNSize textSize = text ? text->getContentSize() : gannet::GNSize();
    const float confirmHeight = confirm ? confirm->getContentSize().height : 0.0f;
    const float cancelWidth = cancel ? cancel->getContentSize().width : 0.0f;

    // Only the title sets the width, with 10 points to spare on each side. The 280 points of the
    // text do not count, so a title narrower than 260 gives a node narrower than its text.
    const float width = titleSize.width + 20.0f;
    // Title height 20, text 61.5 and button 40 give 71 + 20 + 40 = 131, as the text's share is cut
    // to whole points.
    const float height = std::trunc(textSize.height + 10.0f) + titleSize.height + confirmHeight;
    setContentSize(gannet::GNSize(width, height));
    if (title) {
        title->setPosition(gannet::GNPoint(width / 2.0f, height + 5.0f));
        addChild(title);
    }
    if (text) {
        // Leaves about 10 points below the title: with a height of 131 and a title of 20, the
        // title runs from 136 down to 116 and the text starts at 131 - (15 + 10) = 106.
        text->setPosition(gannet::GNPoint(width / 2.0f, height - (std::trunc(titleSize.height - 5.0f) + 10.0f)));
        addChild(text);
    }
    // Both offsets use the cancel button's width, so the pair stays symmetrical about the middle:
    // a node 200 wide and a button 60 wide give x = 26 and x = 174.
    const struct {
        MenuButtonSprite* button;
        float x;
    } buttons[] = {{confirm, width / 2.0f - cancelWidth - 14.0f}, {cancel, width / 2.0f + cancelWidth + 14.0f}};
    for (const auto& placed : buttons) {
        if (!placed.button) {
            continue;
        }
        placed.button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        placed.button->setPosition(gannet::GNPoint(placed.x, 20.0f));
        placed.button->setTouchableWhileLocked(true);
        placed.button->setTouchPriority(kButtonTouchPriority);
        addChild(placed.button);
    }
    mConfirmButton = confirm;
    mCancelButton = cancel;
    if (confirm && cancel) {
        // Each button is the other's neighbour both upwards and downwards, so either direction
        // leads to the other one.
        confirm->setUpNeighbor(cancel);
        confirm->setDownNeighbor(cancel);
        cancel->setUpNeighbor(confirm);
        cancel->setDownNeighbor(confirm);
    }
    return true;
}

void AnalyticsNode::onConfirmPressed() {
    // The action or the closing popup may drop the last other reference to this node; this one
    // keeps it valid until the method returns.
    const gannet::GNRetained<AnalyticsNode> keep(this);
    runAction(mConfirmAction);
    closePopup();
}

void AnalyticsNode::onCancelPressed() {
    const gannet::GNRetained<AnalyticsNode> keep(this);
    // Needed for the same reason as in onConfirmPressed: closePopup still reads the node's parent
    // after the action has run.
    runAction(mCancelAction);
    closePopup();
}

// Does nothing without a target or an action; the callers close the popup all the same.
void AnalyticsNode::runAction(gannet::SEL_CallFunc action) {
    if (mTarget && action) {
        (mTarget->*action)();
    }
}

void AnalyticsNode::closePopup() {
    gannet::GNNode* parent = getParent();
    // A missing parent or a grandparent of another type gives null here, and nothing is closed.
    if (auto* popup = dynamic_cast<Popup*>(parent ? parent->getParent() : nullptr)) {
        popup->close();
    }
}

} // namespace kestrelmoor
