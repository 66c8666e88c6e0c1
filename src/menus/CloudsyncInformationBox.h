#pragma once

// The panel of the cloud popups that shows one save: the button at its foot, a framed field above it with
// the save's details (played time, date, gold, rank, device), a spinner or nothing, and a title on top.
// A new content grows in while the one it replaces shrinks away. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "src/profile/SnapshotInfo.h"

#include <cstdint>
#include <string>

namespace brisquell {
class StretchBox;
}

namespace kestrelmoor {

class MenuButtonSpriteWithLabel;

class CloudsyncInformationBox : public gannet::GNNodeRGBA {
public:
    enum DisplayState : int32_t { kNothing = 0, kDetails = 1, kSpinner = 2, kEmpty = 3 };

    // Autoreleased; null when the initialisation fails.
    static CloudsyncInformationBox* create(MenuButtonSpriteWithLabel* button, const std::string& title);
    ~CloudsyncInformationBox() override;

    bool initWithButton(MenuButtonSpriteWithLabel* button, const std::string& title);

    void setInfo(const SnapshotInfo& info);
    void showSpinner();
    void showEmpty();
    void showSaved();
    void setDisabled();
    void setEnabled();
    int32_t getDisplayState() const { return mDisplayState; }

    gannet::GNNode* getContent() const { return mContent.get(); }
    gannet::GNNode* getPreviousContent() const { return mPreviousContent.get(); }
    MenuButtonSpriteWithLabel* getButton() const { return mButton; }

    // "hh:mm" of the played seconds (taken as 32-bit).
    static std::string playedTimeText(int64_t seconds);
    // The save time in local time as the locale writes a date, then hours and minutes.
    static std::string dateText(int64_t seconds);

private:
    void setContent(gannet::GNNode* node);
    void removePreviousContent();
    void setButtonLook(bool enabled);

    gannet::GNRetained<gannet::GNNode> mContent;
    gannet::GNRetained<gannet::GNNode> mPreviousContent;
    gannet::GNRetained<brisquell::StretchBox> mBackground;
    gannet::GNSize mSize;
    MenuButtonSpriteWithLabel* mButton = nullptr;
    int32_t mDisplayState = kNothing;
};

} // namespace kestrelmoor
