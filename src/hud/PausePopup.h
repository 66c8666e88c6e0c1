#pragma once

#include "gannet/base/GNRetained.h"
#include "src/menus/Popup.h"

#include <cstdint>

namespace kestrelmoor {

class BasicSettingsNode;

// The battle's pause menu: the mission log (or the pause title) with buttons to leave the battle, open
// the settings and surrender. Main thread only.
class PausePopup : public Popup {
public:
    static constexpr int32_t kOpenedByPlayer = 0;
    static constexpr int32_t kOpenedForBackground = 1;

    // Autoreleased; null when the popup cannot be made. The caller opens it.
    static PausePopup* create(int32_t mode);
    // Leaves the running battle for the menus its game mode leads to.
    static void leaveBattle();

    void showMainPage();
    // The back key and every sub-page's left button: the main page closes the popup, a sub-page returns to
    // the main page. Not taken while the battle's pause overlay shows.
    bool onBack() override;
    void showExitConfirmation(MenuButton* pressed);
    void showSettings(MenuButton* pressed);
    void showSurrenderConfirmation(MenuButton* pressed);
    void confirmExit(MenuButton* pressed);
    void confirmSurrender(MenuButton* pressed);

    bool isSurrenderAllowed() const { return mSurrenderAllowed; }
    bool isBackgroundMode() const { return mBackgroundMode; }
    bool isShowingMainPage() const;
    BasicSettingsNode* getSettingsPage() const { return mSettingsPage; }

private:
    bool initPause(int32_t mode);
    // Content and the cancel/confirm pair of a confirmation page.
    void showConfirmation(const std::string& text, float boxWidth, MenuButton::Callback onConfirm,
                          bool focusOnConfirm);
    // Closes with the popup's own one closing message, whatever the page.
    void closeForGood();

    BasicSettingsNode* mSettingsPage = nullptr;
    gannet::GNSize mConfirmationBox{0.0f, 0.0f};
    int32_t mConfirmationTextSize = 12;
    bool mSurrenderAllowed = false;
    bool mBackgroundMode = false;
    // The content switch is animated; the page shown is known at once.
    bool mOnMainPage = false;
    gannet::GNRetained<gannet::GNNode> mMainPage;
};

} // namespace kestrelmoor
