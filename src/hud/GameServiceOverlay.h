#pragma once

// The screens of the data folder's game service: its achievements or one leaderboard listed on the kit's
// plates over a dimmed screen in the notification layer, above every scene. A tap, the back key or a
// controller's B closes it. Main thread only.

#include "gannet/base/GNFontDefinition.h"
#include "gannet/base/GNTypes.h"
#include "service/platform/LocalGameService.h"
#include "src/hud/FullscreenOverlay.h"

#include <functional>
#include <string>
#include <vector>

namespace gannet {
class GNSprite;
}

namespace kestrelmoor {

class GameServiceOverlay : public FullscreenOverlay {
public:
    static constexpr int32_t kTag = 105;

    // Onto the notification layer; closed runs once when the player closes it. False when it cannot be made.
    static bool present(const mvinternal::LocalGameService::View& view, std::function<void()> closed);
    // Autoreleased; null when the initialisation fails.
    static GameServiceOverlay* create(const mvinternal::LocalGameService::View& view, std::function<void()> closed);
    bool initWithView(const mvinternal::LocalGameService::View& view, std::function<void()> closed);

    // Leaves the layer and tells the service, once.
    void close();
    size_t getRowCount() const { return mRowCount; }
    // The achievement's name: its identifier without the dotted prefix every listed one shares.
    static std::string shortNameOf(const std::string& identifier, const std::string& sharedPrefix);
    // The leading part up to and with the last dot that all the identifiers share.
    static std::string sharedPrefixOf(const std::vector<std::string>& identifiers);

    void keyBackClicked() override;
    // Only B closes; the other buttons are the menu's.
    void onButtonReleased(const std::string& moduleId, mvutil::InputDevice* device, int button) override;

private:
    void addTitle(const char* iconFrame);
    void addAchievementRows(const std::vector<mvinternal::LocalGameService::Achievement>& rows);
    void addScoreRows(const std::vector<mvinternal::LocalGameService::Score>& rows, const std::string& ownId);
    // A plate of the frame stretched over the rectangle (points, from the bottom left), null without it.
    gannet::GNSprite* addPlate(const char* frame, float x, float y, float width, float height);
    void addText(const std::string& text, float size, float x, float y, float width,
                 gannet::GNTextAlignment alignment, const gannet::gnColor3B& color);

    std::function<void()> mClosed;
    size_t mRowCount = 0;
};

} // namespace kestrelmoor
