/*
 * Runs one popup through a question, a wait and an outcome, closing it from whichever button ends
 * the exchange. Each stage swaps content and the tracked button through show(), and the operation
 * given to that button decides whether cloud sync stays on. The confirm starts a one-shot timer
 * and sets mWaiting, which the download handlers test before acting; the upload handlers go
 * without it, because the flag is cleared when the upload starts. Every way out passes through
 * close(), which saves the profile before handing control back to the menu.
 */
#include "src/menus/InitialCloudsyncPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "src/menus/MainMenu.h"
#include "src/menus/Spinner.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

namespace {

constexpr gannet::gnColor3B kTextColor{80, 70, 40};

// Looks the frame up in the cache before making a sprite of it; a missing frame gives an empty
// node, so the outcome can still be shown with its button.
gannet::GNNode* savedPicture() {
    if (gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("CloudSaved")) {
        if (gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName("CloudSaved")) {
            return sprite;
        }
    }
    return gannet::GNNode::create();
}

} // namespace

InitialCloudsyncPopup* InitialCloudsyncPopup::create(MainMenu* menu, MenuCallback callback) {
    return gannet::gnCreateAutoreleased<InitialCloudsyncPopup>(
        [menu, callback](InitialCloudsyncPopup* popup) { return popup->initWithMenu(menu, callback); });
}

bool InitialCloudsyncPopup::initWithMenu(MainMenu* menu, MenuCallback callback) {
    if (!CloudSyncPopup::init()) {
        return false;
    }
    // The popup opens with a spinner as its first content, which showQuestion() replaces after
    // kQuestionDelay.
    mPopup = Popup::create(Spinner::create());
    if (!mPopup) {
        return false;
    }
    mPopup->open();
    mPopup->setBackCancels(true);
    scheduleOnce(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::showQuestion), kQuestionDelay);
    mMenu = menu;
    mCallback = callback;
    return true;
}

gannet::GNNode* InitialCloudsyncPopup::text(const char* key, float width) {
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(mvutil::Language::getString(key).c_str(), getFontName(0),
                                   static_cast<float>(getFontSize(18)), gannet::GNSize(width, 0.0f),
                                   gannet::kGNTextAlignmentCenter);
    if (!label) {
        return gannet::GNNode::create();
    }
    label->setColor(kTextColor);
    return label;
}

// Null content leaves what is on display and changes only the button. The operation is bound into
// the new button, so the stage picks the consequence of leaving: cancel() switches sync off,
// closeFromButton() leaves it on.
void InitialCloudsyncPopup::show(gannet::GNNode* content, void (InitialCloudsyncPopup::*onCancel)()) {
    if (content) {
        mPopup->switchContent(content);
    }
    if (mButton) {
        mPopup->removeButton(mButton);
    }
    mButton = mPopup->addCancelButton([this, onCancel] { (this->*onCancel)(); });
    mPopup->getControlHandler()->selectButton(mButton);
}

// The confirm button is not kept in mButton, so show() never removes it. The cancel button must
// exist before the links are made, hence show() first; linking both up and down lets either
// direction move between the two.
void InitialCloudsyncPopup::showQuestion(float /*dt*/) {
    mPopup->switchContent(text("T_CLOUD_FIRST_START", 220.0f));
    MenuButton* confirmButton = mPopup->addRightButton([this](MenuButton*) { confirm(); }, "IconConfirm");
    show(nullptr, &InitialCloudsyncPopup::cancel);
    confirmButton->setUpNeighbor(mButton);
    confirmButton->setDownNeighbor(mButton);
    mButton->setUpNeighbor(confirmButton);
    mButton->setDownNeighbor(confirmButton);
    // show() has just selected the cancel button; this puts the focus on the confirm button
    // instead.
    mPopup->getControlHandler()->selectButton(confirmButton);
}

void InitialCloudsyncPopup::confirm() {
    // A repeated confirm restarts the wait instead of adding a second one.
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    scheduleOnce(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue), kAnswerSeconds);
    // The download handlers drop an answer while this is false, so it is set before the request
    // goes out.
    mWaiting = true;
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
    mAdapter->requestDownload();
    show(Spinner::create(), &InitialCloudsyncPopup::cancel);
    mPopup->animateButtonsIn();
}

// A timeout takes the path of a failed download, passing the popup's own adapter to meet the
// ownership check there. It has no effect once mWaiting is false.
void InitialCloudsyncPopup::onAnswerOverdue(float /*dt*/) {
    onDataReceiveFailed(mAdapter.get());
}

// Sync is switched off before close() because close() saves the profile, and the choice has to be
// in that save.
void InitialCloudsyncPopup::cancel() {
    mWaiting = false;
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(false);
    close(nullptr);
}

void InitialCloudsyncPopup::closeFromButton() {
    close(nullptr);
}

// A cloud that has a save needs nothing here: the requested download delivers it to
// onDataReceived(). Otherwise the local profile goes up, provided the installation id has at most
// one character; "" or "x" qualifies, "ab" does not.
void InitialCloudsyncPopup::onSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo& info) {
    if (!isOwnAdapter(adapter) || info.hasSave()) {
        return;
    }
    if (info.installationId.size() < 2 && mWaiting) {
        // Cleared before the upload, so a second report about an empty cloud cannot start another
        // one.
        mWaiting = false;
        SnapshotInfo local = SnapshotInfo::fromProfile();
        local.description = buildDescription(local);
        mAdapter->uploadData(buildPayload(), local);
    }
}

void InitialCloudsyncPopup::onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
    if (!isOwnAdapter(adapter) || !mWaiting || !snapshot) {
        return;
    }
    // A payload that cannot be applied leaves the flag and the timer as they are, so the wait goes
    // on and the timeout can still end it with the error.
    if (!applySnapshotPayload(snapshot->getData())) {
        return;
    }
    mWaiting = false;
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    show(savedPicture(), &InitialCloudsyncPopup::closeFromButton);
    mPopup->animateButtonsIn();
}

// No test of mWaiting here: onSnapshotInfo() cleared it before starting the upload.
void InitialCloudsyncPopup::onDataSent(CloudDataAdapter* adapter) {
    if (!isOwnAdapter(adapter)) {
        return;
    }
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    show(savedPicture(), &InitialCloudsyncPopup::closeFromButton);
    mPopup->animateButtonsIn();
}

void InitialCloudsyncPopup::onDataReceiveFailed(CloudDataAdapter* adapter) {
    if (!isOwnAdapter(adapter) || !mWaiting) {
        return;
    }
    // A fully transparent layer takes the label's size, and the label is anchored at its lower
    // left corner so that it fills the layer exactly. If the layer cannot be made, the label is
    // shown by itself.
    gannet::GNLayerColor* holder = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0});
    gannet::GNNode* label = text("T_CLOUD_ERROR_DOWNLOAD", 200.0f);
    if (holder) {
        holder->setContentSize(label->getContentSize());
        label->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        holder->addChild(label);
    }
    leaveAdapter();
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    show(holder ? static_cast<gannet::GNNode*>(holder) : label, &InitialCloudsyncPopup::cancel);
    mPopup->animateButtonsIn();
}

// Tests only the adapter, since mWaiting is already false during an upload. The remaining button
// runs cancel(), so leaving the error switches sync off.
void InitialCloudsyncPopup::onDataSendFailed(CloudDataAdapter* adapter) {
    if (!isOwnAdapter(adapter)) {
        return;
    }
    leaveAdapter();
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    show(text("T_CLOUD_ERROR_SYNC", 230.0f), &InitialCloudsyncPopup::cancel);
    mPopup->animateButtonsIn();
}

// The order matters: the shown flag is set before save() so that it is stored, and the timer is
// stopped before the base class closes the popup.
void InitialCloudsyncPopup::close(MenuButton* sender) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->setInitialCloudSyncShown(true);
    if (mButton) {
        mPopup->removeButton(mButton);
        mButton = nullptr;
    }
    mPopup->animateButtonsIn();
    profile->save();
    // The base close may drop the last reference to this object, yet mMenu and mCallback are read
    // after it; the extra reference lasts until the end of the method.
    const gannet::GNRetained<InitialCloudsyncPopup> keep(this);
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&InitialCloudsyncPopup::onAnswerOverdue));
    CloudSyncPopup::close(sender);
    if (MainMenu* menu = mMenu) {
        // Forgotten before the menu is called, so a close() arriving from within those calls, or
        // later, does not return the focus or run the callback a second time.
        mMenu = nullptr;
        menu->returnControllerFocus();
        if (mCallback) {
            (menu->*mCallback)();
        }
    }
}

} // namespace kestrelmoor
