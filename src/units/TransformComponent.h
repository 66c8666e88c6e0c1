#pragma once

#include "gannet/base/GNRetained.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class MenuButtonToggleSprite;
class Path;
class SpriteFrameToggleComponent;
class Unit;
struct TransformRecord;

// One transformation of the unit's template, bought with gold (interaction mode 3000 + its index): the unit
// turns into a unit of another template under its own id, or makes an additional unit on a chosen tile
// within range and boards it. The factory adds one per transform record as "transform", the record's
// index as id. Scripts and the recorder start it with task 128. Main thread only.
class TransformComponent : public UnitAbilityComponent {
public:
    static constexpr int32_t kModeBase = 3000;

    TransformComponent();
    ~TransformComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static TransformComponent* create(GameObject* owner, int32_t priority, const char* name, int32_t index);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t index) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    // The offer test (the button's show rule); unless queryOnly the qualifying tiles are also kept as
    // marked tiles.
    bool canTransform(bool queryOnly);
    // The button of the selected unit's enabled transformation of that index; null otherwise.
    static MenuButtonToggleSprite* getActiveSelectionButton(int32_t index);

    // Null for an index the unit's template has no record for.
    const TransformRecord* getRecord() const;
    bool needsTargetTile() const;
    int32_t getTargetTemplateId() const;
    int32_t getRange() const;
    int32_t getGoldCost() const;

    const std::vector<gannet::GNRetained<HexTile>>& getMarkedTiles() const { return mMarkedTiles; }
    HexTile* getTargetTile() const { return mTargetTile.get(); }
    bool isMovingToTarget() const { return mMovingToTarget; }
    bool isAwaitingBoarding() const { return mAwaitingBoarding; }
    int32_t getTransformsThisTurn() const { return mTransformsThisTurn; }

    // A tap on a tile while the choice is open (see the task 33 reaction).
    void tapTile(HexTile* tile);
    // Runs the transformation to the target tile now.
    void transform(float dt = 0.0f);

private:
    // The made unit takes over the old one's action points and attacks left.
    static void carryOver(Unit* old, Unit* made, bool additional);
    void createButtons() override;
    void releaseButtons() override;
    void showTransformSprites();
    void clearMarks();
    void cancelTarget();
    void scheduleTransform();
    void greyOutWhileCarrying(bool onlyWithTransport);
    void releaseInputBlock();
    // The id the new unit takes; -1 when the requested one must be refused.
    int32_t newUnitIdFor(int32_t requested) const;

    gannet::GNRetained<HexTile> mTargetTile;
    gannet::GNRetained<Path> mTargetPath;
    std::vector<gannet::GNRetained<HexTile>> mMarkedTiles;
    bool mMovingToTarget = false;
    bool mAwaitingBoarding = false;
    bool mTargetFromTask = false;
    // Not retained: held by the map while the old unit boards it.
    Unit* mNewUnit = nullptr;
    int32_t mOldUnitId = -1;
    int32_t mRequestedUnitId = -1;
    int32_t mTransformsThisTurn = 0;
    bool mInputBlocked = false;
    SpriteFrameToggleComponent* mIconToggle = nullptr;
};

} // namespace kestrelmoor
