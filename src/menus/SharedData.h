#pragma once

// What differs between the titles of the product family while the menus that show it are common to
// them: the play-more plate that promotes the other titles, the two armies and the popups' side buttons.
// The application delegate fills it once at launch; the menus read it. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace moorshare {

struct PlayMoreEntry {
    std::string logoFrame;
    std::string plateFrame;
    std::string storeLink;
};

struct PlayMoreData {
    std::string plateFrame;
    std::string headlineFrame;
    // A text key, translated where it is shown.
    std::string headlineKey;
    // One row per other title of the family.
    std::vector<PlayMoreEntry> rows;
};

struct ArmyData {
    // Text keys.
    std::string firstArmyNameKey;
    std::string secondArmyNameKey;
    std::string tutorialPlayerNameKey;
    std::string firstFactionFrame;
    std::string secondFactionFrame;
    std::string firstFactionShortName;
    std::string secondFactionShortName;
    int32_t firstLabelFontSize = 0;
    int32_t secondLabelFontSize = 0;
};

struct ButtonData {
    std::string rightFrame;
    std::string rightPressedFrame;
    std::string rightSelectedFrame;
    std::string leftFrame;
    std::string leftPressedFrame;
    std::string leftSelectedFrame;
    // Whether the icon on the button is mirrored horizontally.
    bool rightMirrored = false;
    bool leftMirrored = false;
};

class SharedData {
public:
    virtual ~SharedData() = default;

    // Made, empty, on first use.
    static SharedData* sharedInstance();
    // The next access makes a new, empty one.
    static void purgeSharedInstance();

    const PlayMoreData& getPlayMoreData() const { return mPlayMoreData; }
    const ArmyData& getArmyData() const { return mArmyData; }
    const ButtonData& getButtonData() const { return mButtonData; }
    // Copy every field of the record.
    void setPlayMoreData(const PlayMoreData& data) { mPlayMoreData = data; }
    void setArmyData(const ArmyData& data) { mArmyData = data; }
    void setButtonData(const ButtonData& data) { mButtonData = data; }

private:
    PlayMoreData mPlayMoreData;
    ArmyData mArmyData;
    ButtonData mButtonData;
};

} // namespace moorshare
