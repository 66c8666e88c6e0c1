#pragma once

#include "gannet/base/GNRetained.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class MenuButtonToggleSprite;
class Unit;
struct BuildOption;

// Builds units of the template's build options on free neighbouring tiles, paid with the unit's supply
// load: one button per option (interaction mode 2000 + the built template), a tap on a marked tile builds.
// The built unit belongs to no player; its owner index is the builder's player id. The factory adds it as
// "builder". Main thread only.
class BuilderComponent : public UnitAbilityComponent {
public:
    static constexpr int32_t kModeBase = 2000;

    BuilderComponent();
    ~BuilderComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static BuilderComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    // The buttons of the builder of the unit in "active.selection"; empty without one.
    static std::vector<MenuButtonToggleSprite*> getActiveSelectionButtons();

    // False while disabled or without a supply component to pay from; otherwise whether some tile takes
    // the template now (the tiles are not marked). The HUD shows a build button only while it holds.
    bool canBuild(int32_t templateId);
    // The first option of the first builder record that builds the template; null for none.
    const BuildOption* getBuildOption(int32_t templateId) const;
    bool buildsTemplate(int32_t templateId) const;
    // The supply load an option of the template costs; 0 for none.
    int32_t getSupplyCost(int32_t templateId) const;
    // Pays for a build from the builder's supply load, or from its ammunition when a recording says so.
    static void chargeBuilder(Unit* builder, int32_t cost, bool withAmmo);
    // Builds on the tile when it is a build tile; a hidden enemy mine there is revealed instead.
    void build(int32_t templateId, HexTile* tile);

    const std::vector<gannet::GNRetained<MenuButtonToggleSprite>>& getBuildButtons() const { return mBuildButtons; }
    const std::vector<gannet::GNRetained<HexTile>>& getBuildTiles() const { return mBuildTiles; }
    bool isWaitingForTile() const { return mWaitingForTile; }
    int32_t getSelectedTemplate() const { return mSelectedTemplate; }

private:
    void createButtons() override;
    void releaseButtons() override;
    void prepareBuildTiles(int32_t templateId);
    void markBuildTiles();
    void clearBuildTiles();
    bool isBuildTile(const HexTile* tile) const;
    void hideMarkersAndStopWaiting();

    std::vector<gannet::GNRetained<HexTile>> mBuildTiles;
    int32_t mSelectedTemplate = 0;
    bool mWaitingForTile = false;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mBuildButtons;
};

} // namespace kestrelmoor
