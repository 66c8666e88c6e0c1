#pragma once

// The cloud-save screen of the main menu while cloud sync is on: the local save and the cloud save side
// by side, the first uploadable, the second downloadable. A cloud save of a newer version asks for an
// update instead; one of a version it cannot compare shows the sync error. One error message at a time.
// Main thread only.

#include "src/menus/CloudSyncPopup.h"

#include <string>

namespace kestrelmoor {

class CloudsyncInformationBox;

class CloudSyncSettingsPopup : public CloudSyncPopup {
public:
    enum VersionComparison { kCloudNewer = 1, kSameVersion = 2, kCloudOlder = 4, kNotComparable = 8 };
    static constexpr int kCloseButtonTag = 7;

    // Autoreleased; null when the initialisation fails.
    static CloudSyncSettingsPopup* create();
    bool init() override;

    // The cloud version text against this installation's.
    static int compareVersions(const std::string& cloud, const std::string& local);

    void close(MenuButton* sender) override;
    void onConflictResolved() override;
    void onSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo& info) override;
    void onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) override;
    void onDataReceiveFailed(CloudDataAdapter* adapter) override;
    void onDataSent(CloudDataAdapter* adapter) override;
    void onDataSendFailed(CloudDataAdapter* adapter) override;
    void onSnapshotConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) override;

    void upload();
    void download();

    CloudsyncInformationBox* getLocalBox() const { return mLocalBox; }
    CloudsyncInformationBox* getCloudBox() const { return mCloudBox; }
    MenuButton* getUploadButton() const { return mUploadButton; }
    MenuButton* getDownloadButton() const { return mDownloadButton; }
    MenuButton* getCloseButton() const { return mCloseButton; }
    Popup* getErrorFrame() const { return mErrorFrame.get(); }

private:
    gannet::GNNode* buildContent(const SnapshotInfo& local, const SnapshotInfo& cloud);
    void addCloseButton();
    void showError(const char* key);
    void onErrorAcknowledged();

    MenuButton* mUploadButton = nullptr;
    MenuButton* mDownloadButton = nullptr;
    CloudsyncInformationBox* mCloudBox = nullptr;
    CloudsyncInformationBox* mLocalBox = nullptr;
    gannet::GNSize mContentSize;
    MenuButton* mCloseButton = nullptr;
    gannet::GNRetained<Popup> mErrorFrame;
};

} // namespace kestrelmoor
