#include "src/hud/NotificationManager.h"

#include "src/hud/PauseOverlay.h"
#include "src/hud/PausePopup.h"

#include <algorithm>

namespace kestrelmoor {

NotificationManager::NotificationManager() = default;

NotificationManager::~NotificationManager() = default;

bool NotificationManager::onBackKey() {
    PausePopup* top = getTopPopup();
    if (!top) {
        return false;
    }
    top->close();
    return true;
}

PausePopup* NotificationManager::getTopPopup() const {
    return mPopups.empty() ? nullptr : mPopups.back().get();
}

void NotificationManager::showPopup(PausePopup* popup) {
    if (popup) {
        mPopups.emplace_back(popup);
    }
}

void NotificationManager::removePopup(PausePopup* popup) {
    const auto found = std::find_if(mPopups.begin(), mPopups.end(),
                                    [popup](const gannet::GNRetained<PausePopup>& shown) { return shown.get() == popup; });
    if (found != mPopups.end()) {
        mPopups.erase(found);
    }
}

void NotificationManager::setPauseOverlay(PauseOverlay* overlay) {
    mPauseOverlay = overlay;
}

} // namespace kestrelmoor
