#pragma once

// The old-film look of the battle HUD while a turn is replayed or the controls are hidden: a blinking
// replay icon, darkened corners, a flickering sepia layer over everything, letterbox bars and a looping
// replay sound. It drives nodes the HUD owns and runs its delayed start on the HUD. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kestrelmoor {

class CinematicLook : public gannet::GNObject {
public:
    static constexpr float kLetterboxHeight = 40.0f;
    static constexpr int kSepiaZ = 1000;
    static constexpr int kLetterboxZ = 10;
    static constexpr int32_t kSoundFadeTag = 10;

    struct Elements {
        // Runs the look's delayed start; the HUD itself.
        gannet::GNNode* owner = nullptr;
        gannet::GNSprite* replayIcon = nullptr;
        std::array<gannet::GNSprite*, 4> gradients{};
        gannet::GNLayerColor* sepia = nullptr;
        gannet::GNLayerColor* letterboxTop = nullptr;
        gannet::GNLayerColor* letterboxBottom = nullptr;
    };

    // The replay icon at the left edge with its top at replayIconTop, the four corner gradients and the
    // sepia layer, hidden, made as the elements' owner's children.
    static void addReplayNodes(const gannet::GNSize& window, float replayIconTop, Elements* elements);
    // The two bars just outside the window's top and bottom edges.
    static void addLetterbox(const gannet::GNSize& window, Elements* elements);
    // The owner is not retained (it holds the look); the other elements are. Autoreleased.
    static CinematicLook* create(const Elements& elements);

    gannet::GNSprite* getReplayIcon() const { return mReplayIcon.get(); }
    gannet::GNSprite* getGradient(size_t index) const { return mGradients[index].get(); }
    gannet::GNLayerColor* getSepia() const { return mSepia.get(); }
    gannet::GNLayerColor* getLetterboxTop() const { return mLetterboxTop.get(); }
    gannet::GNLayerColor* getLetterboxBottom() const { return mLetterboxBottom.get(); }

    // Run at the end of every start, delayed ones too.
    void setStartCallback(std::function<void()> callback) { mOnStart = std::move(callback); }
    void start();
    void end();
    // The icon's blinking and the sepia flicker.
    void startFilmFlicker();
    void flickerStep();
    void showLetterbox();
    void hideLetterbox();

    int32_t getFlickerIndex() const { return mFlickerIndex; }
    // Null until the first start fetched it.
    mvutil::AudioPlayer* getReplaySound() const { return mReplaySound.get(); }

private:
    gannet::GNNode* mOwner = nullptr;
    gannet::GNRetained<gannet::GNSprite> mReplayIcon;
    std::array<gannet::GNRetained<gannet::GNSprite>, 4> mGradients;
    gannet::GNRetained<gannet::GNLayerColor> mSepia;
    gannet::GNRetained<gannet::GNLayerColor> mLetterboxTop;
    gannet::GNRetained<gannet::GNLayerColor> mLetterboxBottom;
    gannet::GNRetained<mvutil::AudioPlayer> mReplaySound;
    std::array<float, 4> mFlickerLevels{0.0f, 0.3f, 1.0f, 0.7f};
    int32_t mFlickerIndex = 0;
    std::function<void()> mOnStart;
};

} // namespace kestrelmoor
