#pragma once

// The battle's missions as framed plates with a status icon: the list of every active mission under its
// two headings, or a box of one mission (or of a free text) with the effects that introduce it. Children
// are found again by tags: with id the mission id, the icon is id, the top, middle and bottom frames
// id + 50, id + 100, id + 150, the text id + 200, a running glow 250. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/base/GNFontDefinition.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace mvutil {
class GNOutlineLabelTTF;
}

namespace kestrelmoor {

class ScriptMission;

class MissionLog : public gannet::GNNodeRGBA {
public:
    using Missions = std::map<int32_t, ScriptMission*>;

    static constexpr int32_t kTopFrameTag = 50;
    static constexpr int32_t kMiddleFrameTag = 100;
    static constexpr int32_t kBottomFrameTag = 150;
    static constexpr int32_t kTextTag = 200;
    static constexpr int32_t kGlowTag = 250;

    // Every active mission of the mission manager; the scale stretches the frames horizontally.
    // Autoreleased.
    static MissionLog* create(float scale);
    // One plate: gold for a primary mission. Autoreleased; null without a mission.
    static MissionLog* createForMission(ScriptMission* mission, const Missions& missions);
    // One plate of a free text; a gold box with medal leaves room for a medal its creator draws.
    // Autoreleased.
    static MissionLog* createWithText(const std::string& text, bool gold, bool medal, const Missions& missions);
    // Ids outside 0..49 would take the tags of frames and texts.
    static bool isShowableId(int32_t id) { return id >= 0 && id < kTopFrameTag; }

    // Icons hidden, text outlines transparent until a glow brings them back.
    void hideDetails();
    void revealIcon(int32_t id, bool instant);
    void revealFirstIcon();
    void showFirstIcon();
    void glowMission(int32_t id);
    void glowPrimaryMissions();
    void glowSecondaryMissions();

    ScriptMission* getMission(int32_t id) const;
    void setValue(int32_t value) { mValue = value; }
    int32_t getValue() const { return mValue; }
    bool hasMission() const { return mHasMission; }
    bool isOutlineHidden() const { return mOutlineHidden; }

    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override;
    const gannet::gnColor3B& getDisplayedColor() const override { return getColor(); }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    uint8_t getDisplayedOpacity() const override { return getOpacity(); }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    void setCascadeColorEnabled(bool) override {}
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool) override {}
    bool isCascadeOpacityEnabled() const override { return false; }

    // Brings the outlines of glowed texts back, 5 opacity a frame.
    void update(float dt) override;

private:
    struct Plate {
        bool gold = true;
        // "1" without a mission or for a completed one, else "2".
        const char* suffix = "1";
        float scaleX = 1.0f;
        int fontType = 0;
        float fontSize = 0.0f;
        gannet::GNTextAlignment alignment = gannet::kGNTextAlignmentLeft;
        int32_t id = 0;
        std::string text;
        // Empty: no icon; roomOnly: the label keeps the icon's width free but the icon is not added.
        std::string iconFrame;
        bool roomOnly = false;
    };

    void addHeading(const char* key);
    void addPlate(const Plate& plate);
    // The pieces hang below 0 while built; this lifts them into (0, 0) to (width, height).
    void liftIntoPlace();
    void beginOutlineFade(int32_t textTag);
    // The first child, in child order, with an icon's tag.
    gannet::GNNode* firstIcon();
    gannet::GNRGBAProtocol* firstColouredChild() const;
    static MissionLog* createBox(const Plate& plate, bool withMission, const Missions& missions);

    Missions mMissions;
    int32_t mValue = 0;
    bool mHasMission = true;
    bool mOutlineHidden = false;
    // Text tags whose outline is fading in.
    std::set<int32_t> mFadingOutlines;
};

} // namespace kestrelmoor
