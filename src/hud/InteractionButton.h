#pragma once

// What every unit interaction button shares: the toggle button with its icon, cost badge, controller hint
// and script block, and the class-wide buttons that several components hold together. Main thread only.

#include "src/menus/MenuButton.h"

#include <cstdint>
#include <functional>

namespace kestrelmoor {

class MenuButtonToggleSprite;
class SpriteFrameToggleComponent;

class InteractionButton {
public:
    enum class Badge { None, Gold, Supplies, Ammunition };

    struct Look {
        // The interaction mode: the button's identity everywhere.
        int32_t tag = -1;
        // Empty: no icon.
        const char* inactiveFrame = "";
        const char* activeFrame = "";
        // The icon fills the button: scaled by the smaller of (button + 10) / icon in width and height.
        bool scaleIcon = false;
        // No click sound.
        bool silent = false;
        bool controllerHint = true;
        bool blockable = true;
        Badge badge = Badge::None;
        int32_t price = 0;
    };

    // Tags of the price label and the badge icons among the button's children.
    static constexpr int32_t kGoldIconTag = 20;
    static constexpr int32_t kSuppliesIconTag = 21;
    static constexpr int32_t kAmmunitionIconTag = 22;
    static constexpr int32_t kPriceLabelTag = 23;
    // The tag of the icon among the button's components.
    static constexpr int32_t kIconComponentTag = 24;

    // Hidden until the HUD shows it. Autoreleased.
    static MenuButtonToggleSprite* create(const Look& look, MenuButton::Callback callback);

    // The price label's cell size and scale for the graphics factor g: 6g x 9g cells shown at 0.8 / g.
    struct PriceCells {
        uint32_t width;
        uint32_t height;
        float scale;
    };
    static PriceCells getPriceCells(int32_t graphicsFactor);
    // Null for a button without icon.
    static SpriteFrameToggleComponent* getIcon(MenuButtonToggleSprite* button);

    // A class-wide button and how many components hold it. Counted apart from the button's references,
    // which an autorelease still pending would make look held.
    struct Shared {
        MenuButtonToggleSprite* button = nullptr;
        int32_t holders = 0;
    };
    // Built by the first holder, retained once more by each further one.
    static MenuButtonToggleSprite* retainShared(Shared& shared, const std::function<MenuButtonToggleSprite*()>& build);
    // The last holder's release also clears the class-wide pointer, so a freed button is never used again.
    static void releaseShared(Shared& shared);
};

} // namespace kestrelmoor
