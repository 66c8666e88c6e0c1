#pragma once

// The common base of the cloud-save popups: an invisible node on the notification layer that connects one
// popup frame to the shared cloud data adapter of the player's save. It listens to the adapter, asks for
// the snapshot list while cloud sync is on, opens the conflict popup on top of itself when the service
// reports two versions, and offers its subclasses the close operations and the payload and description of
// a save. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"
#include "src/menus/MenuButton.h"
#include "src/menus/Popup.h"
#include "src/profile/CloudDataAdapter.h"
#include "src/profile/CloudDataAdapterListener.h"
#include "src/profile/SnapshotInfo.h"

#include <functional>
#include <memory>
#include <string>

namespace kestrelmoor {

class MenuButtonSpriteWithLabel;

class CloudSyncPopup : public gannet::GNNodeRGBA, public CloudDataAdapterListener {
public:
    // The tag of a popup's content node; a notice acts only while the frame shows it.
    static constexpr int kContentTag = 99;
    static constexpr int kLayerZ = 3;

    ~CloudSyncPopup() override;

    bool init() override;
    virtual void close(MenuButton* sender);
    virtual void closeUnlessResolving(MenuButton* sender);
    virtual void onConflictResolved();

    void onSnapshotConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) override;

    // The local files packed for an upload; autoreleased.
    static mvutil::GNData* buildPayload();
    // Unpacks a downloaded payload over the local files and the profile; a refused payload runs this
    // popup's onDataReceiveFailed. False then.
    bool applySnapshotPayload(mvutil::GNData* data);
    static std::string buildDescription(const SnapshotInfo& info) { return info.buildDescription(); }

    CloudDataAdapter* getAdapter() const { return mAdapter.get(); }
    Popup* getPopup() const { return mPopup.get(); }
    bool isResolving() const { return mResolving; }
    bool isListening() const;

protected:
    bool isOwnAdapter(const CloudDataAdapter* adapter) const { return adapter && adapter == mAdapter.get(); }
    // The frame still shows the content this popup made.
    bool isContentShowing() const;
    void leaveAdapter();
    void joinAdapter();
    // Joins the notification layer and reports the adapter's state to itself.
    void attach();

    // A long text button of the cloud popups.
    static MenuButtonSpriteWithLabel* createSyncButton(const std::string& text, MenuButton::Callback callback);
    // A small frame with the localised text and one cancel button running the action; opened.
    static Popup* openMessage(const char* key, Popup::Action action);

    std::shared_ptr<CloudDataAdapter> mAdapter;
    gannet::GNRetained<Popup> mPopup;
    gannet::GNRetained<mvutil::CloudStorageSnapshot> mConflictSnapshot;
    bool mResolving = false;
};

} // namespace kestrelmoor
