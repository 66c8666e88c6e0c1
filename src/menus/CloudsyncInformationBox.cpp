/*
 * Builds a panel for one save: a title on top, a faint field in the middle and the caller's button
 * at the bottom. Details, spinner and empty view all go through setContent, which swaps the node
 * over the field and keeps the one before it as mPreviousContent. mDisplayState records which view
 * was set last, and the settings popup reads it to decide whether a new report matters. The look
 * of the button is switched separately, so each view can be combined with an enabled or a disabled
 * button.
 */
#include "src/menus/CloudsyncInformationBox.h"

#include "brisquell/gannet/StretchBox.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/Spinner.h"
#include "src/util/FontTable.h"

#include <cstdio>
#include <ctime>

namespace kestrelmoor {

namespace {

constexpr gannet::gnColor3B kTitleColor{80, 70, 40};
// Used for the five detail rows and for the text of an enabled button.
constexpr gannet::gnColor3B kTextColor{242, 233, 195};
constexpr gannet::gnColor3B kGreyed{50, 50, 50};
constexpr gannet::gnColor3B kWhite{255, 255, 255};
constexpr float kFieldHeight = 110.0f;
// Out of 255, so the field is about 30 percent opaque.
constexpr uint8_t kFieldOpacity = 76;
constexpr float kSwitchSeconds = 0.5f;

// Null when the label cannot be made; callers have to test for it.
gannet::GNLabelTTF* label(const std::string& text, int sizeType, const gannet::gnColor3B& color) {
    gannet::GNLabelTTF* made =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)));
    if (made) {
        made->setColor(color);
    }
    return made;
}

// A missing frame gives an empty node of no size, so that the row still lays out.
gannet::GNNode* icon(const char* frame) {
    if (gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)) {
        if (gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(frame)) {
            return sprite;
        }
    }
    return gannet::GNNode::create();
}

} // namespace

CloudsyncInformationBox* CloudsyncInformationBox::create(MenuButtonSpriteWithLabel* button, const std::string& title) {
    return gannet::gnCreateAutoreleased<CloudsyncInformationBox>(
        [button, &title](CloudsyncInformationBox* box) { return box->initWithButton(button, title); });
}

// The action on the outgoing node calls back into this box, so it must not run on once the box is
// gone, even if something else still holds the node.
CloudsyncInformationBox::~CloudsyncInformationBox() {
    for (gannet::GNNode* node : {mContent.get(), mPreviousContent.get()}) {
        if (node) {
            node->stopAllActions();
        }
    }
}

// Stacks the parts from the bottom up with gaps of 5. A button of 200 by 40 and a title 30 high
// give a field 184 wide from 45 to 155, a title from 160 to 190 and a box of 200 by 190.
bool CloudsyncInformationBox::initWithButton(MenuButtonSpriteWithLabel* button, const std::string& title) {
    if (!button || !GNNodeRGBA::init()) {
        return false;
    }
    mSize = button->getContentSize();
    addChild(button);
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("cloudsaveBackground");
    mBackground = frame ? brisquell::StretchBox::create(frame, gannet::GNSize(mSize.width - 16.0f, kFieldHeight))
                        : nullptr;
    // Computed whether or not the background frame was found, so a missing image only drops the
    // backdrop and the layout stays the same.
    const gannet::GNSize fieldSize = gannet::GNSize(mSize.width - 16.0f, kFieldHeight);
    if (mBackground) {
        mBackground->setOpacity(kFieldOpacity);
        addChild(mBackground.get());
    }
    mSize.height += fieldSize.height + 5.0f;
    gannet::GNLabelTTF* titleLabel = label(title, 27, kTitleColor);
    if (!titleLabel) {
        return false;
    }
    addChild(titleLabel);
    const float titleHeight = titleLabel->getContentSize().height;
    mSize.height += titleHeight + 5.0f;
    titleLabel->setPosition(gannet::GNPoint(mSize.width / 2.0f, mSize.height - titleHeight / 2.0f));
    const float buttonHeight = button->getContentSize().height;
    if (mBackground) {
        mBackground->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mBackground->setPosition(gannet::GNPoint((mSize.width - fieldSize.width) / 2.0f, buttonHeight + 5.0f));
    }
    button->setPosition(gannet::GNPoint(mSize.width / 2.0f, buttonHeight / 2.0f));
    setContentSize(mSize);
    mButton = button;
    return true;
}

// Hours and minutes, with the seconds cut off. A leading zero is added below 36000 seconds, that
// is ten hours: 3725 gives 1 hour and 62 - 60 = 2 minutes, "01:02", while 36000 gives "10:00".
std::string CloudsyncInformationBox::playedTimeText(int64_t seconds) {
    const auto s = static_cast<int32_t>(seconds);
    const int32_t hours = s / 3600;
    const int32_t minutes = s / 60 - hours * 60;
    std::string text = s < 36000 ? "0" : "";
    text += std::to_string(hours) + ":";
    if (minutes < 10) {
        text += "0";
    }
    return text + std::to_string(minutes);
}

// Local time, as the locale's date followed by hours and minutes on the 24-hour clock. strftime
// returns 0 when the text does not fit, and that or a failed conversion gives an empty string.
std::string CloudsyncInformationBox::dateText(int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[100] = {};
    if (!localtime_r(&time, &local) || std::strftime(text, sizeof text, "%x %R", &local) == 0) {
        return std::string();
    }
    return text;
}

// All five labels are made before anything is shown, so if one fails the box keeps its old content
// and state. Texts and icons are matched by index, and index 1 has to stay the date, because that
// row sets the size.
void CloudsyncInformationBox::setInfo(const SnapshotInfo& info) {
    const std::string texts[5] = {playedTimeText(info.playedSeconds), dateText(info.saveTime),
                                  std::to_string(info.gold), info.rankTitle, info.deviceName};
    static const char* const icons[5] = {"cloudsaveIconTime", "cloudsaveIconDate", "cloudsaveIconGold",
                                         "cloudsaveIconRank", "cloudsaveIconDevice"};
    gannet::GNLabelTTF* labels[5] = {};
    for (int i = 0; i < 5; ++i) {
        labels[i] = label(texts[i], 27, kTextColor);
        if (!labels[i]) {
            return;
        }
    }
    gannet::GNNode* iconNodes[5] = {};
    for (int i = 0; i < 5; ++i) {
        iconNodes[i] = icon(icons[i]);
    }
    gannet::GNNodeRGBA* content = gannet::GNNodeRGBA::create();
    const gannet::GNSize dateSize = labels[1]->getContentSize();
    // The 25 covers a margin of 5 on each side and 15 between the icon and the date.
    const gannet::GNSize size(dateSize.width + iconNodes[1]->getContentSize().width + 25.0f,
                              (dateSize.height + 5.0f) * 5.0f);
    content->setContentSize(size);
    const float step = labels[0]->getContentSize().height + 3.0f;
    // With labels 20 high the content is 125 high, the first row sits at 125 - 40 + 5 = 90 and the
    // next at 67, one step of 23 lower.
    float y = size.height - 2.0f * dateSize.height + 5.0f;
    for (int i = 0; i < 5; ++i, y -= step) {
        iconNodes[i]->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        iconNodes[i]->setPosition(gannet::GNPoint(5.0f, y));
        labels[i]->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
        labels[i]->setPosition(gannet::GNPoint(size.width - 5.0f, y));
        content->addChild(iconNodes[i]);
        content->addChild(labels[i]);
    }
    setContent(content);
    mDisplayState = kDetails;
}

// If no spinner can be made, both the content and the state stay as they were.
void CloudsyncInformationBox::showSpinner() {
    if (Spinner* spinner = Spinner::create()) {
        setContent(spinner);
        mDisplayState = kSpinner;
    }
}

// Passes an empty node because setContent ignores null and would leave the old view standing.
void CloudsyncInformationBox::showEmpty() {
    setContent(gannet::GNNodeRGBA::create());
    mDisplayState = kEmpty;
}

void CloudsyncInformationBox::showSaved() {
    setContent(icon("CloudSaved"));
}

// The box holds at most two content nodes. When a third arrives during a switch, the oldest is
// removed at once, and the current one becomes the outgoing one before mContent is overwritten, so
// it stays retained.
void CloudsyncInformationBox::setContent(gannet::GNNode* node) {
    if (!node) {
        return;
    }
    if (mPreviousContent) {
        mPreviousContent->removeFromParentAndCleanup(true);
        mPreviousContent.reset();
    }
    mPreviousContent = mContent.get();
    mContent = node;
    addChild(node);
    if (mPreviousContent) {
        mPreviousContent->runAction(gannet::GNSequence::create(
            gannet::GNDelayTime::create(0.0f),
            gannet::GNSpawn::create(gannet::GNScaleTo::create(kSwitchSeconds, 0.0f),
                                    gannet::GNFadeOut::create(kSwitchSeconds),
                                    gannet::GNCallFunc::create(
                                        this, static_cast<gannet::SEL_CallFunc>(
                                                  &CloudsyncInformationBox::removePreviousContent)),
                                    nullptr),
            nullptr));
    }
    node->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    // In a box of 200 by 190 this is the point (100, 110), inside the field that spans 45 to 155.
    node->setPosition(gannet::GNPoint(mSize.width / 2.0f, mSize.height / 2.0f + 15.0f));
    // Starts at nothing so that the node does not flash up in full size before the action's first
    // step.
    node->setScale(0.0f);
    node->runAction(gannet::GNSequence::create(
        gannet::GNDelayTime::create(0.0f),
        gannet::GNSpawn::create(gannet::GNScaleTo::create(kSwitchSeconds, 1.0f), gannet::GNFadeIn::create(kSwitchSeconds),
                                nullptr),
        nullptr));
}

// Does nothing if setContent has already removed the node. The local reference keeps the node
// alive through its removal, which matters because the call comes from an action running on that
// node.
void CloudsyncInformationBox::removePreviousContent() {
    if (mPreviousContent) {
        gannet::GNRetained<gannet::GNNode> previous = std::move(mPreviousContent);
        previous->removeFromParentAndCleanup(true);
    }
}

// Does nothing until initWithButton has stored the button. The text is tinted only if the label is
// a GNLabelTTF, and the sprite only if the button has one; the enabled state is set in either
// case.
void CloudsyncInformationBox::setButtonLook(bool enabled) {
    if (!mButton) {
        return;
    }
    if (auto* text = dynamic_cast<gannet::GNLabelTTF*>(mButton->getLabel())) {
        text->setColor(enabled ? kTextColor : kGreyed);
    }
    mButton->setEnabled(enabled);
    if (gannet::GNSprite* body = mButton->getBody()) {
        // White restores the sprite's own colours, as the tint is multiplied with them.
        body->setColor(enabled ? kWhite : kGreyed);
    }
}

void CloudsyncInformationBox::setDisabled() {
    setButtonLook(false);
}

void CloudsyncInformationBox::setEnabled() {
    setButtonLook(true);
}

} // namespace kestrelmoor
