#pragma once

// One entry of the cross-promotion row: another title's logo over its plate picture that opens the
// title's store page when activated, and can pulse slowly to draw attention. It ignores controller focus.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/MenuButton.h"

#include <string>

namespace kestrelmoor {

class PlayMoreButton : public MenuButton {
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
    void setColor(const gannet::gnColor3B&) override {}
    const gannet::gnColor3B& getColor() const override { return gannet::gnWHITE; }
    const gannet::gnColor3B& getDisplayedColor() const override { return gannet::gnWHITE; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return mStoredOpacity; }
    uint8_t getDisplayedOpacity() const override { return mStoredOpacity; }
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool) override {}

private:
    bool initWithEntry(const Entry& entry);

    gannet::GNRetained<gannet::GNSprite> mPlateSprite;
    gannet::GNRetained<gannet::GNSprite> mLogoSprite;
    std::string mLink;
    uint8_t mStoredOpacity = 255;
};

} // namespace kestrelmoor
