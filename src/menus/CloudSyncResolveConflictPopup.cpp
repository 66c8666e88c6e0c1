/*
 * Lets the player keep one of two versions of a cloud save. Setup reads an info and a payload for
 * each version out of the snapshot and shows them side by side, each with its button. A choice
 * goes to the shared adapter; the adapter's answer, or giving up from an error message, leads to
 * finish, which tells the parent popup and takes this one down. The mFinished flag makes that end
 * happen once, however many answers and open messages are still on their way.
 */
#include "src/menus/CloudSyncResolveConflictPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/menus/CloudsyncInformationBox.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/profile/ConflictVersion.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

namespace {

constexpr gannet::gnColor3B kTitleColor{80, 70, 40};

} // namespace

CloudSyncResolveConflictPopup* CloudSyncResolveConflictPopup::create(CloudSyncPopup* parent,
                                                                     mvutil::CloudStorageSnapshot* snapshot) {
    return gannet::gnCreateAutoreleased<CloudSyncResolveConflictPopup>(
        [parent, snapshot](CloudSyncResolveConflictPopup* popup) { return popup->initWithParent(parent, snapshot); });
}

// Calls GNNodeRGBA::init and not CloudSyncPopup::init, so it has to fetch the adapter and register
// itself here. The infos must be read before buildContent, which fills the boxes from them. The
// frame is created but not opened; that is left to the caller.
bool CloudSyncResolveConflictPopup::initWithParent(CloudSyncPopup* parent, mvutil::CloudStorageSnapshot* snapshot) {
    if (!snapshot || !GNNodeRGBA::init()) {
        return false;
    }
    mAdapter = KestrelMoorCloudManager::sharedInstance()->getAdapter(KestrelMoorCloudManager::kSnapshotName);
    mAdapter->addListener(this);
    attach();
    mResolving = true;
    mParent = parent;
    mFirstInfo = SnapshotInfo::fromConflictVersion(*snapshot, true);
    mSecondInfo = SnapshotInfo::fromConflictVersion(*snapshot, false);
    // Both payloads are retained because choose needs one of them only later, when the player has
    // decided.
    mFirstData = ConflictVersion::of(*snapshot, true).data;
    mSecondData = ConflictVersion::of(*snapshot, false).data;
    mConflictSnapshot = snapshot;
    gannet::GNNode* content = buildContent();
    mPopup = content ? Popup::createLarge(content) : nullptr;
    if (!mPopup) {
        return false;
    }
    mPopup->getControlHandler()->addNode(mFirstButton);
    mPopup->getControlHandler()->addNode(mSecondButton);
    mPopup->getControlHandler()->selectButton(mFirstButton);
    return true;
}

// Gives null when a button, a box or the title cannot be made, and initWithParent then fails. The
// height follows the title: with a title 30 high and boxes 200 high it is 235, and the boxes hang
// from 205 down to 5.
gannet::GNNode* CloudSyncResolveConflictPopup::buildContent() {
    auto buttonText = [](const char* number) {
        return mvutil::Language::getFormattedStringWithMap("T_CLOUD_CONFLICT_SAVE", {{"number", number}});
    };
    MenuButtonSpriteWithLabel* first = createSyncButton(buttonText("1"), [this](MenuButton*) { chooseFirst(); });
    MenuButtonSpriteWithLabel* second = createSyncButton(buttonText("2"), [this](MenuButton*) { chooseSecond(); });
    mFirstBox = first ? CloudsyncInformationBox::create(first, "  ") : nullptr;
    mSecondBox = second ? CloudsyncInformationBox::create(second, "  ") : nullptr;
    if (!mFirstBox || !mSecondBox) {
        return nullptr;
    }
    mFirstButton = first;
    mSecondButton = second;
    mFirstBox->setInfo(mFirstInfo);
    // Without a save in the second version both buttons are disabled, and the spinner shows only
    // while cloud sync is on.
    if (!mSecondInfo.hasSave()) {
        if (PlayerProfile::sharedInstance()->isCloudSyncEnabled()) {
            mSecondBox->showSpinner();
        }
        mFirstBox->setDisabled();
        mSecondBox->setDisabled();
    } else {
        mSecondBox->setInfo(mSecondInfo);
    }
    const float width = 2.0f * mFirstBox->getContentSize().width + 20.0f;
    gannet::GNLabelTTF* title = gannet::GNLabelTTF::create(
        mvutil::Language::getString("T_CLOUD_CONFLICT_IN_CLOUD").c_str(), getFontName(0),
        static_cast<float>(getFontSize(27)), gannet::GNSize(width - 10.0f, 0.0f), gannet::kGNTextAlignmentCenter);
    if (!title) {
        return nullptr;
    }
    title->setColor(kTitleColor);
    const float titleHeight = title->getContentSize().height;
    mContentSize = gannet::GNSize(width, titleHeight + mFirstBox->getContentSize().height + 5.0f);
    gannet::GNNode* content = gannet::GNNode::create();
    content->setContentSize(mContentSize);
    title->setPosition(gannet::GNPoint(width / 2.0f, mContentSize.height - titleHeight / 3.0f));
    const float boxTop = mContentSize.height - titleHeight;
    mFirstBox->setAnchorPoint(gannet::GNPoint(1.0f, 1.0f));
    mFirstBox->setPosition(gannet::GNPoint(width / 2.0f, boxTop));
    mSecondBox->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mSecondBox->setPosition(gannet::GNPoint(width / 2.0f, boxTop));
    content->addChild(title);
    content->addChild(mFirstBox);
    content->addChild(mSecondBox);
    // With two buttons each is the other's neighbour both ways, so up and down both switch between
    // them.
    mFirstButton->setUpNeighbor(mSecondButton);
    mFirstButton->setDownNeighbor(mSecondButton);
    mSecondButton->setUpNeighbor(mFirstButton);
    mSecondButton->setDownNeighbor(mFirstButton);
    content->setTag(kContentTag);
    return content;
}

void CloudSyncResolveConflictPopup::chooseFirst() {
    choose(true);
}

void CloudSyncResolveConflictPopup::chooseSecond() {
    choose(false);
}

// The payload and the info passed on must belong to the same version. The spinner goes to the
// version not chosen, while the chosen one keeps its details.
void CloudSyncResolveConflictPopup::choose(bool first) {
    mAdapter->resolveConflict(first ? mFirstData.get() : mSecondData.get(), first ? mFirstInfo : mSecondInfo);
    (first ? mSecondBox : mFirstBox)->showSpinner();
    mFirstBox->setDisabled();
    mSecondBox->setDisabled();
    // A second choice restarts the wait.
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&CloudSyncResolveConflictPopup::onAnswerOverdue));
    scheduleOnce(static_cast<gannet::SEL_SCHEDULE>(&CloudSyncResolveConflictPopup::onAnswerOverdue), kAnswerSeconds);
}

// Leaves the popup listening, so a late answer can still end it while the message is open. The
// retained pointer in the action keeps this object alive until then, and giveUp returns at once if
// mFinished was set meanwhile.
void CloudSyncResolveConflictPopup::onAnswerOverdue(float /*dt*/) {
    if (mFinished || !mPopup || mPopup->isClosing()) {
        return;
    }
    openMessage("T_CLOUD_NETWORK_ERROR", [keep = gannet::GNRetained<CloudSyncResolveConflictPopup>(this)] { keep->giveUp(); });
}

void CloudSyncResolveConflictPopup::giveUp() {
    if (mFinished) {
        return;
    }
    mAdapter->failAnySyncRequests();
    finish();
}

// mFinished is set first, so notices arriving during the teardown are ignored. The local reference
// is needed because removeFromParentAndCleanup may drop the last other one while this method still
// runs.
void CloudSyncResolveConflictPopup::finish() {
    mFinished = true;
    const gannet::GNRetained<CloudSyncResolveConflictPopup> keep(this);
    if (mParent) {
        mParent->onConflictResolved();
        mParent = nullptr;
    }
    leaveAdapter();
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&CloudSyncResolveConflictPopup::onAnswerOverdue));
    if (mPopup) {
        mPopup->close();
    }
    removeFromParentAndCleanup(true);
}

// After finish the parent pointer is null, so a close that follows does not report a second time.
void CloudSyncResolveConflictPopup::close(MenuButton* sender) {
    if (mParent) {
        mParent->onConflictResolved();
        mParent = nullptr;
    }
    CloudSyncPopup::close(sender);
}

void CloudSyncResolveConflictPopup::onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot*) {
    if (isOwnAdapter(adapter) && isContentShowing() && !mFinished) {
        finish();
    }
}

void CloudSyncResolveConflictPopup::onDataSent(CloudDataAdapter* adapter) {
    if (isOwnAdapter(adapter) && isContentShowing() && !mFinished) {
        finish();
    }
}

// A failure does not end the popup by itself: it stays until the player presses the message's
// button, which runs giveUp.
void CloudSyncResolveConflictPopup::onDataReceiveFailed(CloudDataAdapter* adapter) {
    if (isOwnAdapter(adapter) && isContentShowing() && !mFinished) {
        openMessage("T_CLOUD_ERROR_SYNC", [keep = gannet::GNRetained<CloudSyncResolveConflictPopup>(this)] { keep->giveUp(); });
    }
}

void CloudSyncResolveConflictPopup::onDataSendFailed(CloudDataAdapter* adapter) {
    if (isOwnAdapter(adapter) && isContentShowing() && !mFinished) {
        openMessage("T_CLOUD_ERROR_DOWNLOAD", [keep = gannet::GNRetained<CloudSyncResolveConflictPopup>(this)] { keep->giveUp(); });
    }
}

} // namespace kestrelmoor
