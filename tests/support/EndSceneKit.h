#pragma once

// The end scene's frames as plain sized frames and its digit sheets, for battles that end in tests; a
// director's end takes them with its caches. Needs the placeholder map frames. Game tests only.

#include "gannet/textures/GNTextureCache.h"
#include "support/LevelSelectionKit.h"
#include "support/PlaceholderMapFrames.h"

#include <string>

namespace kmtest {

inline void addEndSceneFrames() {
    addSizedFrame("menuBackgroundMiddleUpper", 360.0f, 220.0f);
    addSizedFrame("menuBackgroundMiddleLower", 360.0f, 120.0f);
    addSizedFrame("menuBackgroundright", 80.0f, 320.0f);
    addSizedFrame("menuGradient", 32.0f, 160.0f);
    for (const char* rank : {"Corporal", "Sergeant", "Leutenant", "Captain", "Major", "Colonel", "General"}) {
        addSizedFrame(rank, 120.0f, 120.0f);
    }
    for (const char* name : {"RanksStar1", "RanksStar2", "Spark1", "Spark2", "Spark3"}) {
        addSizedFrame(name, 12.0f, 12.0f);
    }
    addSizedFrame("xpBullet", 12.0f, 16.0f);
    addSizedFrame("xpBulletEmpty", 12.0f, 16.0f);
    addSizedFrame("numberBackground", 40.0f, 16.0f);
    addSizedFrame("CurrencyInfoMiddle", 8.0f, 24.0f);
    addSizedFrame("CurrencyInfoEdge", 8.0f, 24.0f);
    addSizedFrame("GoldIcon", 24.0f, 24.0f);
    addSizedFrame("GlowEffect", 64.0f, 64.0f);
    addSizedFrame("Medal", 32.0f, 40.0f);
    for (const char* name : {"ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select", "ButtonLeft1",
                             "ButtonLeftPressed1", "ButtonLeft1Select"}) {
        addSizedFrame(name, 48.0f, 40.0f);
    }
    for (const char* icon : {"IconSkip", "IconRestart", "IconEndturn", "IconMenu"}) {
        addSizedFrame(icon, 24.0f, 24.0f);
        addSizedFrame((std::string(icon) + "Pressed").c_str(), 24.0f, 24.0f);
    }
    addDigitSheet("gfx/numbers4.PNG", 12, 16);
    addDigitSheet("gfx/numbers.PNG", 16, 20);
    addDigitSheet("gfx/numbersOutlinedBig.PNG", 20, 24);
}

} // namespace kmtest
