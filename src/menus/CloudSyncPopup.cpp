/*
 * Listens to the cloud snapshot adapter for as long as the sync popup is open and turns its
 * reports into popups. init joins the adapter, asks for snapshots if sync is enabled and has
 * attach put the node on screen; close leaves the adapter and removes the node. A conflict opens a
 * second popup and sets mResolving, which holds off further conflicts and closeUnlessResolving
 * until onConflictResolved clears it.
 */
#include "src/menus/CloudSyncPopup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CloudSyncResolveConflictPopup.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/profile/SnapshotPayload.h"
#include "src/util/FontTable.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr gannet::gnColor3B kButtonTextColor{242, 233, 195};
constexpr float kSyncButtonWidth = 158.0f;
constexpr float kMessageWidth = 220.0f;

} // namespace

// Covers a popup that goes away without close, which would otherwise stay in the adapter's list of
// listeners.
CloudSyncPopup::~CloudSyncPopup() {
    if (mAdapter) {
        mAdapter->removeListener(this);
        mAdapter.reset();
    }
}

bool CloudSyncPopup::init() {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    if (mAdapter) {
        mAdapter->removeListener(this);
    }
    mAdapter = KestrelMoorCloudManager::sharedInstance()->getAdapter(KestrelMoorCloudManager::kSnapshotName);
    // Joined before the request below, so that an answer cannot come before the popup listens.
    // With sync disabled it still listens but asks for nothing.
    mAdapter->addListener(this);
    if (PlayerProfile::sharedInstance()->isCloudSyncEnabled()) {
        mAdapter->requestSnapshots();
    }
    attach();
    return true;
}

void CloudSyncPopup::attach() {
    NotificationManager::sharedInstance()->addChild(this, kLayerZ, NotificationManager::kSyncPopupTag);
    // Reports the adapter's present state by hand, since a state reached before the popup joined
    // would otherwise not show.
    onCloudStateChanged(mAdapter.get(), mAdapter->getState());
}

void CloudSyncPopup::close(MenuButton* /*sender*/) {
    // A closed popup hears nothing more: a late answer must not open a message that holds it.
    leaveAdapter();
    if (mPopup) {
        mPopup->disableInput();
    }
    MainMenu* menu = MainMenu::getCurrent();
    if (menu && gannet::GNDirector::sharedDirector()->getRunningScene() == menu) {
        menu->resetControllerFocus();
    }
    // Comes last: the parent may hold the last reference to this popup, so no member is used
    // afterwards.
    removeFromParentAndCleanup(true);
}

void CloudSyncPopup::closeUnlessResolving(MenuButton* sender) {
    if (!mResolving) {
        close(sender);
    }
}

void CloudSyncPopup::onConflictResolved() {
    mResolving = false;
}

void CloudSyncPopup::onSnapshotConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
    if (!isOwnAdapter(adapter) || mResolving || !snapshot) {
        return;
    }
    // Set before the conflict popup is created, so that a conflict reported meanwhile is ignored.
    // If creation fails it is cleared again, or closeUnlessResolving would keep refusing to close.
    mResolving = true;
    CloudSyncResolveConflictPopup* conflict = CloudSyncResolveConflictPopup::create(this, snapshot);
    if (!conflict || !conflict->getPopup()) {
        mResolving = false;
        return;
    }
    Popup* own = mPopup.get();
    conflict->getPopup()->setCallbacks(
        [own] {
            if (own) {
                own->enableInput();
            }
        },
        [own] {
            if (own) {
                own->disableInput();
            }
        });
    conflict->getPopup()->open();
}

mvutil::GNData* CloudSyncPopup::buildPayload() {
    return SnapshotPayload::build();
}

// Any result but kFailed counts as applied; a failure is also passed to onDataReceiveFailed, so
// the caller need not report it.
bool CloudSyncPopup::applySnapshotPayload(mvutil::GNData* data) {
    const SnapshotPayload::Result result = SnapshotPayload::apply(data);
    if (result == SnapshotPayload::kFailed) {
        onDataReceiveFailed(mAdapter.get());
        return false;
    }
    return true;
}

bool CloudSyncPopup::isListening() const {
    if (!mAdapter) {
        return false;
    }
    const auto& listeners = mAdapter->getListeners();
    return std::find(listeners.begin(), listeners.end(), this) != listeners.end();
}

// An open popup is not enough: its content must carry kContentTag, which openMessage does not put
// on its label.
bool CloudSyncPopup::isContentShowing() const {
    return mPopup && mPopup->getContent() && mPopup->getContent()->getTag() == kContentTag;
}

// Keeps mAdapter, unlike the destructor, so that joinAdapter can register with the same adapter
// again.
void CloudSyncPopup::leaveAdapter() {
    if (mAdapter) {
        mAdapter->removeListener(this);
    }
}

void CloudSyncPopup::joinAdapter() {
    if (mAdapter) {
        mAdapter->addListener(this);
    }
}

// Takes text that is ready to show, where openMessage takes a language key. Null when the label or
// the button cannot be made.
MenuButtonSpriteWithLabel* CloudSyncPopup::createSyncButton(const std::string& text, MenuButton::Callback callback) {
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(18)));
    if (!label) {
        return nullptr;
    }
    label->setColor(kButtonTextColor);
    MenuButtonSpriteWithLabel* button = MenuButtonSpriteWithLabel::create(
        {"ButtonLongEdgeLeft", "ButtonLongBody"}, {"ButtonLongEdgeLeftSelect", "ButtonLongBodySelect"},
        {"ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}, label, std::move(callback), kSyncButtonWidth);
    if (!button) {
        return nullptr;
    }
    button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    button->setTouchableWhileLocked(true);
    button->setEnabled(true);
    button->setTouchPriority(-2);
    button->addComponent(ControllerButtonComponent::create(button, 'a'));
    return button;
}

// Null when the label or the frame cannot be made, and then action is dropped without being run.
// The cancel button is selected before the frame opens, so a controller has a button to start on.
Popup* CloudSyncPopup::openMessage(const char* key, Popup::Action action) {
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(mvutil::Language::getString(key).c_str(), getFontName(0),
                                   static_cast<float>(getFontSize(18)), gannet::GNSize(kMessageWidth, 0.0f),
                                   gannet::kGNTextAlignmentCenter);
    Popup* frame = label ? Popup::create(label) : nullptr;
    if (!frame) {
        return nullptr;
    }
    MenuButton* button = frame->addCancelButton(std::move(action));
    frame->getControlHandler()->selectButton(button);
    frame->open();
    return frame;
}

} // namespace kestrelmoor
