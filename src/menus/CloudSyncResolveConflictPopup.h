#pragma once

// Opens on top of another cloud popup when the service reports two versions of the cloud save: shows both
// and lets the player keep one. After a choice it waits at most ten seconds for the answer, then offers to
// give up. Every way out tells the popup that opened it. Main thread only.

#include "src/menus/CloudSyncPopup.h"

namespace kestrelmoor {

class CloudsyncInformationBox;

class CloudSyncResolveConflictPopup : public CloudSyncPopup {
public:
    static constexpr float kAnswerSeconds = 10.0f;

    // Autoreleased; null when the initialisation fails.
    static CloudSyncResolveConflictPopup* create(CloudSyncPopup* parent, mvutil::CloudStorageSnapshot* snapshot);
    virtual bool initWithParent(CloudSyncPopup* parent, mvutil::CloudStorageSnapshot* snapshot);

    void close(MenuButton* sender) override;
    void onSnapshotConflict(CloudDataAdapter*, mvutil::CloudStorageSnapshot*) override {}
    void onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) override;
    void onDataReceiveFailed(CloudDataAdapter* adapter) override;
    void onDataSent(CloudDataAdapter* adapter) override;
    void onDataSendFailed(CloudDataAdapter* adapter) override;

    void chooseFirst();
    void chooseSecond();
    void giveUp();

    CloudsyncInformationBox* getFirstBox() const { return mFirstBox; }
    CloudsyncInformationBox* getSecondBox() const { return mSecondBox; }
    MenuButton* getFirstButton() const { return mFirstButton; }
    MenuButton* getSecondButton() const { return mSecondButton; }
    const SnapshotInfo& getFirstInfo() const { return mFirstInfo; }
    const SnapshotInfo& getSecondInfo() const { return mSecondInfo; }

private:
    gannet::GNNode* buildContent();
    void choose(bool first);
    void onAnswerOverdue(float dt);
    // Ends the popup after an answer or giving up.
    void finish();

    MenuButton* mFirstButton = nullptr;
    MenuButton* mSecondButton = nullptr;
    CloudsyncInformationBox* mSecondBox = nullptr;
    CloudsyncInformationBox* mFirstBox = nullptr;
    gannet::GNSize mContentSize;
    gannet::GNRetained<mvutil::GNData> mFirstData;
    SnapshotInfo mFirstInfo;
    gannet::GNRetained<mvutil::GNData> mSecondData;
    SnapshotInfo mSecondInfo;
    CloudSyncPopup* mParent = nullptr;
    bool mFinished = false;
};

} // namespace kestrelmoor
