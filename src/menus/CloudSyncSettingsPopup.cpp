/*
 * Shows the local save beside the cloud save and moves one over the other on request. The cloud
 * side starts without data and is filled when the adapter reports through onSnapshotInfo, which
 * also decides which buttons may be pressed. Upload and download disable both buttons, start an
 * adapter request and leave the rest to the notices for success, failure or conflict. During a
 * conflict this popup leaves the adapter to the conflict popup, and onConflictResolved joins it
 * again and asks for fresh data.
 */
#include "src/menus/CloudSyncSettingsPopup.h"

#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "service/platform/Platform.h"
#include "src/menus/CloudsyncInformationBox.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/profile/PlayerProfile.h"

#include <cctype>
#include <vector>

namespace kestrelmoor {

namespace {

// Starts with one empty part, so the result is never empty: "1.2.3" gives three parts, "1..2"
// gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string> splitAtDots(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Reads up to the first character that is no digit, so "12b" gives 12 and an empty part gives 0.
// The bound stops the loop once the value has nine digits, which keeps it within a 32-bit long.
long leadingDigits(const std::string& text) {
    long value = 0;
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000;
         ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The comparison is case-sensitive and covers the first eight characters, so a shorter address or
// an upper-case scheme is logged and not opened.
void openStorePage() {
    const std::string address = mvinternal::Platform::getConfigValue("game.web.page", "https://kestrelmoor.example.org/");
    // The configuration may come from the remote copy: only web pages open.
    if (address.compare(0, 8, "https://") != 0) {
        gannet::gnLogWarning("The setting game.web.page is no https address: %s",
                             gannet::gnQuotedExcerpt(address).c_str());
        return;
    }
    mvutil::Framework::openURL(address);
}

} // namespace

CloudSyncSettingsPopup* CloudSyncSettingsPopup::create() {
    return gannet::gnCreateAutoreleased<CloudSyncSettingsPopup>(
        [](CloudSyncSettingsPopup* popup) { return popup->init(); });
}

// Equal texts are the same version whatever their form. Otherwise the lengths may differ by at
// most one character, and both need the same number of parts, at least three; anything else is
// kNotComparable. "1.10.0" against "1.9.9" passes both tests, ties on 1 and is decided by 10 over
// 9: kCloudNewer.
int CloudSyncSettingsPopup::compareVersions(const std::string& cloud, const std::string& local) {
    if (cloud == local) {
        return kSameVersion;
    }
    const size_t longer = std::max(cloud.size(), local.size());
    const size_t shorter = std::min(cloud.size(), local.size());
    if (longer - shorter > 1) {
        return kNotComparable;
    }
    const std::vector<std::string> a = splitAtDots(cloud);
    const std::vector<std::string> b = splitAtDots(local);
    if (a.size() <= 2 || a.size() != b.size()) {
        return kNotComparable;
    }
    // Part by part: a weighted sum lets a large minor or patch number overtake the next part.
    for (size_t i = 0; i < 3; ++i) {
        const long cloudPart = leadingDigits(a[i]);
        const long localPart = leadingDigits(b[i]);
        if (cloudPart != localPart) {
            return cloudPart > localPart ? kCloudNewer : kCloudOlder;
        }
    }
    // Reached when the first three numbers agree though the texts differ, as with "1.2.3b" and
    // "1.2.3". onSnapshotInfo handles kCloudOlder and kSameVersion alike.
    return kCloudOlder;
}

bool CloudSyncSettingsPopup::init() {
    if (!CloudSyncPopup::init()) {
        return false;
    }
    gannet::GNNode* content = buildContent(SnapshotInfo::fromProfile(), SnapshotInfo());
    mPopup = content ? Popup::createLarge(content) : nullptr;
    if (!mPopup) {
        return false;
    }
    mPopup->open();
    addCloseButton();
    // The close button must exist before this point. Down leads from upload to download to close
    // and back to upload; up runs the same ring backwards.
    mUploadButton->setDownNeighbor(mDownloadButton);
    mDownloadButton->setDownNeighbor(mCloseButton);
    mCloseButton->setDownNeighbor(mUploadButton);
    mUploadButton->setUpNeighbor(mCloseButton);
    mCloseButton->setUpNeighbor(mDownloadButton);
    mDownloadButton->setUpNeighbor(mUploadButton);
    mPopup->getControlHandler()->addNode(mUploadButton);
    mPopup->getControlHandler()->addNode(mDownloadButton);
    mPopup->getControlHandler()->selectButton(mCloseButton);
    return true;
}

void CloudSyncSettingsPopup::addCloseButton() {
    mCloseButton = mPopup->addCancelButton([this] { close(nullptr); });
    mCloseButton->setTag(kCloseButtonTag);
    mPopup->setBackCancels(true);
}

// The members are replaced only after both boxes exist, so a failed rebuild leaves the old
// pointers in place. Both boxes are pinned to the top middle by opposite corners: with boxes 200
// wide the content is 420 wide, the local one spans 10 to 210 and the cloud one 210 to 410.
gannet::GNNode* CloudSyncSettingsPopup::buildContent(const SnapshotInfo& local, const SnapshotInfo& cloud) {
    MenuButtonSpriteWithLabel* uploadButton =
        createSyncButton(mvutil::Language::getString("T_CLOUD_UPLOAD"), [this](MenuButton*) { upload(); });
    MenuButtonSpriteWithLabel* downloadButton =
        createSyncButton(mvutil::Language::getString("T_CLOUD_DOWNLOAD"), [this](MenuButton*) { download(); });
    CloudsyncInformationBox* localBox =
        uploadButton ? CloudsyncInformationBox::create(uploadButton, mvutil::Language::getString("T_CLOUD_LOCAL"))
                     : nullptr;
    CloudsyncInformationBox* cloudBox =
        downloadButton ? CloudsyncInformationBox::create(downloadButton, mvutil::Language::getString("T_CLOUD_CLOUD"))
                       : nullptr;
    if (!localBox || !cloudBox) {
        return nullptr;
    }
    mUploadButton = uploadButton;
    mDownloadButton = downloadButton;
    mLocalBox = localBox;
    mCloudBox = cloudBox;
    mLocalBox->setInfo(local);
    if (!cloud.hasSave()) {
        if (PlayerProfile::sharedInstance()->isCloudSyncEnabled()) {
            mCloudBox->showSpinner();
        }
        mLocalBox->setDisabled();
        mCloudBox->setDisabled();
    } else {
        mCloudBox->setInfo(cloud);
    }
    const gannet::GNSize boxSize = mLocalBox->getContentSize();
    mContentSize = gannet::GNSize(2.0f * boxSize.width + 20.0f, boxSize.height + 5.0f);
    gannet::GNNode* content = gannet::GNNode::create();
    content->setContentSize(mContentSize);
    mLocalBox->setAnchorPoint(gannet::GNPoint(1.0f, 1.0f));
    mLocalBox->setPosition(gannet::GNPoint(mContentSize.width / 2.0f, mContentSize.height));
    mCloudBox->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mCloudBox->setPosition(gannet::GNPoint(mContentSize.width / 2.0f, mContentSize.height));
    content->addChild(mLocalBox);
    content->addChild(mCloudBox);
    content->setTag(kContentTag);
    return content;
}

// The spinner marks the side being written and takes the cloud box out of kDetails, so a later
// onSnapshotInfo is not ignored.
void CloudSyncSettingsPopup::upload() {
    mCloudBox->showSpinner();
    mLocalBox->setDisabled();
    mCloudBox->setDisabled();
    SnapshotInfo info = SnapshotInfo::fromProfile();
    info.description = buildDescription(info);
    mAdapter->uploadData(buildPayload(), info);
}

void CloudSyncSettingsPopup::download() {
    mLocalBox->showSpinner();
    mLocalBox->setDisabled();
    mCloudBox->setDisabled();
    mAdapter->requestDownload();
}

// A cloud box that already shows details is left alone, so repeated reports do not restart its
// animation. If the frame shows other content, the two boxes are rebuilt from the report and the
// close button is added again.
void CloudSyncSettingsPopup::onSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo& info) {
    if (!isOwnAdapter(adapter) || !mPopup || mCloudBox->getDisplayState() == CloudsyncInformationBox::kDetails) {
        return;
    }
    if (!isContentShowing()) {
        gannet::GNNode* content = buildContent(SnapshotInfo::fromProfile(), info);
        if (content) {
            mPopup->switchContent(content);
            addCloseButton();
        }
        return;
    }
    // A version text shorter than two characters is not compared at all. For a newer cloud version
    // the details are shown but the buttons keep their state; for one that cannot be compared only
    // the upload is enabled.
    if (info.appVersion.size() >= 2) {
        switch (compareVersions(info.appVersion, mvutil::Framework::getVersionNumber())) {
        case kCloudNewer:
            mCloudBox->setInfo(info);
            openMessage("T_MULTIPLAYER_UPDATE_REQUIRED", [] { openStorePage(); });
            return;
        case kNotComparable:
            mCloudBox->showEmpty();
            mLocalBox->setEnabled();
            openMessage("T_CLOUD_ERROR_SYNC", nullptr);
            return;
        default:
            break;
        }
    }
    if (!info.hasSave()) {
        mCloudBox->setDisabled();
        mCloudBox->showEmpty();
    } else {
        mCloudBox->setInfo(info);
        mCloudBox->setEnabled();
    }
    mLocalBox->setEnabled();
}

void CloudSyncSettingsPopup::onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
    if (!isOwnAdapter(adapter) || !isContentShowing() || !snapshot) {
        return;
    }
    // A refused payload has already run onDataReceiveFailed, so the message is up and nothing is
    // left to do here.
    if (!applySnapshotPayload(snapshot->getData())) {
        return;
    }
    mLocalBox->setEnabled();
    mCloudBox->setEnabled();
    mCloudBox->setInfo(SnapshotInfo::fromSnapshot(*snapshot));
    // Read after the payload was applied, so the local box shows the profile as it is now.
    mLocalBox->setInfo(SnapshotInfo::fromProfile());
}

void CloudSyncSettingsPopup::onDataSent(CloudDataAdapter* adapter) {
    if (!isOwnAdapter(adapter) || !isContentShowing()) {
        return;
    }
    gannet::GNLog("CloudSyncSettingsPopup::onDataSent");
    mLocalBox->setEnabled();
    mCloudBox->setEnabled();
    mLocalBox->setInfo(SnapshotInfo::fromProfile());
    // The cloud box is filled from the profile too, without asking the adapter for the snapshot
    // again.
    mCloudBox->setInfo(SnapshotInfo::fromProfile());
}

void CloudSyncSettingsPopup::onDataReceiveFailed(CloudDataAdapter* adapter) {
    if (isOwnAdapter(adapter) && isContentShowing()) {
        showError("T_CLOUD_ERROR_SYNC");
    }
}

void CloudSyncSettingsPopup::onDataSendFailed(CloudDataAdapter* adapter) {
    if (isOwnAdapter(adapter) && isContentShowing()) {
        showError("T_CLOUD_ERROR_DOWNLOAD");
    }
}

// While a message is open further errors are dropped. The action retains this popup and the popup
// retains the frame, a cycle that lasts until onErrorAcknowledged or close empties mErrorFrame.
void CloudSyncSettingsPopup::showError(const char* key) {
    if (mErrorFrame) {
        return;
    }
    mErrorFrame = openMessage(key, [keep = gannet::GNRetained<CloudSyncSettingsPopup>(this)] {
        keep->onErrorAcknowledged();
    });
}

void CloudSyncSettingsPopup::close(MenuButton* sender) {
    // The error frame's button holds this popup.
    if (gannet::GNRetained<Popup> error = std::move(mErrorFrame)) {
        error->close();
    }
    CloudSyncPopup::close(sender);
}

// The frame is released first, so that a failure of the new request can open its own message.
void CloudSyncSettingsPopup::onErrorAcknowledged() {
    mErrorFrame.reset();
    mAdapter->requestSnapshots();
    mLocalBox->setEnabled();
    mLocalBox->setInfo(SnapshotInfo::fromProfile());
}

// Leaves the adapter before the conflict popup opens, so that the answer to the player's choice is
// handled there. The close button stays disabled until onConflictResolved, as the conflict popup
// keeps a plain pointer to this one.
void CloudSyncSettingsPopup::onSnapshotConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
    if (!isOwnAdapter(adapter)) {
        return;
    }
    leaveAdapter();
    CloudSyncPopup::onSnapshotConflict(adapter, snapshot);
    mLocalBox->setInfo(SnapshotInfo::fromProfile());
    if (mCloseButton) {
        mCloseButton->setEnabled(false);
    }
}

// Joins the adapter before asking, so that the answer reaches this popup. Without the spinner a
// cloud box still in kDetails would make onSnapshotInfo ignore later reports.
void CloudSyncSettingsPopup::onConflictResolved() {
    joinAdapter();
    mAdapter->requestSnapshots();
    mResolving = false;
    mCloudBox->showSpinner();
    mCloudBox->setDisabled();
    mLocalBox->setEnabled();
    if (mCloseButton) {
        mCloseButton->setEnabled(true);
    }
}

} // namespace kestrelmoor
