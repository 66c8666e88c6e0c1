#pragma once

// The large game-mode button of the main menu: a play (or back) plate, a mode icon on its left and the
// caption drawn twice, a dark shadow and a light text a point above it, so that a press pushes the caption
// down. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/menus/MenuButtonSprite.h"

#include <string>

namespace kestrelmoor {

class MainMenuButton : public MenuButtonSprite {
public:
    static constexpr uint8_t kShadowOpacity = 102;

    // The icon frame may be empty (no icon). Autoreleased; null when the plate cannot be made.
    static MainMenuButton* create(const std::string& caption, const std::string& iconFrame, Callback callback,
                                  bool back = false);

    gannet::GNLabelTTF* getTextLabel() const { return mTextLabel.get(); }
    gannet::GNLabelTTF* getShadowLabel() const { return mShadowLabel.get(); }
    gannet::GNSprite* getIconSprite() const { return mIconSprite.get(); }

    void activate() override;
    void onPressed() override;
    void onReleased(bool activated) override;
    // The shadow takes only values up to its own 102, so a fade never darkens it.
    void setOpacity(uint8_t opacity) override;

private:
    bool initWithCaption(const std::string& caption, const std::string& iconFrame, Callback callback, bool back);
    void pushCaption(bool down);

    gannet::GNRetained<gannet::GNLabelTTF> mTextLabel;
    gannet::GNRetained<gannet::GNLabelTTF> mShadowLabel;
    gannet::GNRetained<gannet::GNSprite> mIconSprite;
};

} // namespace kestrelmoor
