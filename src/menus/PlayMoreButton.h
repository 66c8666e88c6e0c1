#pragma once

// One entry of the cross-promotion row: another title's logo over its plate picture that opens the
// title's store page when activated, and can pulse slowly to draw attention. It ignores controller focus.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/FadingMenuButton.h"

#include <string>

namespace kestrelmoor {

class PlayMoreButton : public FadingMenuButton {
public:
    static constexpr int kPulseActionTag = 10;

    // Configuration of the application, one per other title.
    struct Entry {
        std::string logoFrame;
        std::string plateFrame;
        std::string storeLink;
    };

    // Autoreleased; null when a frame is missing.
    static PlayMoreButton* create(const Entry& entry);

    void startPulse(float delay);
    void stopPulse();
    const std::string& getLink() const { return mLink; }
    gannet::GNSprite* getLogoSprite() const { return mLogoSprite.get(); }

    // Then the platform opens the link.
    void activate() override;
    void onPressed() override;
    void onControllerSelect() override {}
    void onControllerUnselect() override {}

private:
    bool initWithEntry(const Entry& entry);

    gannet::GNRetained<gannet::GNSprite> mPlateSprite;
    gannet::GNRetained<gannet::GNSprite> mLogoSprite;
    std::string mLink;
};

} // namespace kestrelmoor
