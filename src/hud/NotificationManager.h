#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"
#include "src/util/INotificationQueue.h"

#include <cstdint>
#include <ctime>
#include <deque>

namespace kestrelmoor {

class PauseOverlay;
class Popup;

// The notification layer that the director draws above every scene: the turn-change screen, one popup
// at a time with a queue, the pause overlay and the cloud-sync popup, each a tagged child. It routes the
// back key to what it shows and schedules the daily-reward reminder. Main thread only.
class NotificationManager : public gannet::GNNode,
                            public GameSingleton<NotificationManager>,
                            public INotificationQueue {
public:
    static constexpr int32_t kTurnScreenTag = 100;
    static constexpr int32_t kPopupTag = 102;
    static constexpr int32_t kPauseOverlayTag = 103;
    static constexpr int32_t kSyncPopupTag = 104;

    ~NotificationManager() override;

    // Whether the key was used; false when nothing is shown, so the scene handles it.
    bool onBackKey();
    // The last child with the popup tag when it is a popup; null otherwise.
    Popup* getTopPopup() const;
    bool hasNotifications() const override;
    // A popup is shown or queued.
    bool isPopupShown() const;
    // A start-up popup waits while this holds.
    bool isBusy() const { return isPopupShown(); }
    void showPopup(Popup* popup);
    void showSyncPopup(Popup* popup);
    // Shown at once when no popup is, else after the ones queued before.
    void queuePopup(Popup* popup);
    void showNextQueuedPopup();
    size_t getQueuedPopupCount() const { return mQueue.size(); }

    PauseOverlay* getPauseOverlay() const;
    // Retained and shown; null takes the old one off.
    void setPauseOverlay(PauseOverlay* overlay);
    void removePauseOverlay() { setPauseOverlay(nullptr); }
    gannet::GNNode* getOverlay() const { return mOverlay.get(); }
    // The turn-change screen, retained and shown; null takes the old one off.
    void setOverlay(gannet::GNNode* overlay);
    void removeOverlay() { setOverlay(nullptr); }

    void setHudPausedAudio(bool paused) { mHudPausedAudio = paused; }
    bool hasHudPausedAudio() const { return mHudPausedAudio; }

    // One reminder a minute after the next local midnight, replacing any scheduled before.
    void scheduleDailyRewardNotification();
    // Seconds from now until a minute after the next local midnight.
    static int64_t secondsUntilDailyReward(std::time_t now);

private:
    friend class GameSingleton<NotificationManager>;
    NotificationManager();
    void onCreated();
    void onPurged();
    bool hasChildWithTag(int32_t tag) const;
    // Takes the old node off the layer (when it is still there) and puts the new one on.
    void replaceChild(gannet::GNRetained<gannet::GNNode>& held, gannet::GNNode* node, int32_t z, int32_t tag);

    gannet::GNRetained<gannet::GNNode> mPauseOverlay;
    gannet::GNRetained<gannet::GNNode> mOverlay;
    std::deque<gannet::GNRetained<Popup>> mQueue;
    bool mHudPausedAudio = false;
};

} // namespace kestrelmoor
