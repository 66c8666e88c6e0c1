#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"

#include <vector>

namespace kestrelmoor {

class PauseOverlay;
class PausePopup;

// The layer of popups, notifications and the pause overlay above the battle; holds only what its callers
// need so far: the open popups (the last one on top), the pause overlay and the back key. Main thread only.
class NotificationManager : public gannet::GNNode, public GameSingleton<NotificationManager> {
public:
    ~NotificationManager() override;

    // The popup on top closes; true when there was one.
    bool onBackKey();
    // Null without a popup.
    PausePopup* getTopPopup() const;
    bool hasNotifications() const { return !mPopups.empty(); }
    // Retained while shown.
    void showPopup(PausePopup* popup);
    void removePopup(PausePopup* popup);

    PauseOverlay* getPauseOverlay() const { return mPauseOverlay.get(); }
    // Retained; null hands it back.
    void setPauseOverlay(PauseOverlay* overlay);

private:
    friend class GameSingleton<NotificationManager>;
    NotificationManager();
    void onCreated() { init(); }
    void onPurged() { removeFromParentAndCleanup(true); }

    std::vector<gannet::GNRetained<PausePopup>> mPopups;
    gannet::GNRetained<PauseOverlay> mPauseOverlay;
};

} // namespace kestrelmoor
