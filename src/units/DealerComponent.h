#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/IGameEventReceiver.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class MenuButton;
class MenuButtonToggleSprite;
class Unit;

// Sells units for gold at a base, harbour, airfield or carrier, registered as "dealer": one offer button per
// unit type on sale (a carrier groups them under category tabs), the tiles where the chosen unit may
// appear, and the purchase on a tap on one of them. A carrier takes bought aircraft aboard and has ground
// units brought by a delivery transport; units of several tiles appear at the mission's reinforcement
// point and sail to its target. Main thread only.
class DealerComponent : public UnitAbilityComponent, public IGameEventReceiver {
public:
    // The categories of unit types (getCategory).
    static constexpr int32_t kNotForSale = -1;
    static constexpr int32_t kGround = 0;
    static constexpr int32_t kAircraft = 1;
    static constexpr int32_t kShips = 2;
    // An offer button's tag is this plus its template id; the interaction mode of a chosen offer.
    static constexpr int32_t kOfferTagBase = 1000;
    // A carrier's tabs: kGroundTab + category.
    static constexpr int32_t kGroundTab = 123;
    static constexpr int32_t kAircraftTab = 124;
    static constexpr int32_t kShipsTab = 125;
    // Sides in a multiplayer battle field at most this many mobile units.
    static constexpr int32_t kUnitLimit = 50;

    DealerComponent();
    ~DealerComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static DealerComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    // A multi-tile purchase that reached its target (message 46).
    void onGameEvent(Message* message) override;

    // The buttons of the unit in "active.selection" with a dealer: the open tab's offers in front of
    // (aircraft after) the main buttons; empty for any other unit.
    static std::vector<MenuButtonToggleSprite*> getActiveSelectionButtons();
    void releaseButtons() override;

    static int32_t getCategory(int32_t templateId);
    bool offers(int32_t templateId) const;
    bool sellsAircraft() const { return mSellsAircraft; }
    bool sellsGround() const { return mSellsGround; }
    bool sellsShips() const { return mSellsShips; }
    const std::vector<int32_t>& getExcludedTemplateIds() const { return mExcludedTemplateIds; }
    // Negative: none.
    int32_t getDeliveryTemplateId() const { return mDeliveryTemplateId; }

    // Tiles outside the map are kept as none.
    void setReinforcementPoint(int32_t startColumn, int32_t startRow, int32_t targetColumn, int32_t targetRow);
    HexTile* getReinforcementStart() const { return mReinforcementStart.get(); }
    HexTile* getReinforcementTarget() const { return mReinforcementTarget.get(); }

    // Whether the unit type can be placed somewhere now; the tiles are kept as spawn tiles.
    bool prepareSpawnTiles(int32_t templateId, bool checkDelivery);
    void placeUnit(int32_t templateId, HexTile* tile);
    std::vector<HexTile*> getSpawnTiles() const;
    bool isSpawnTile(const HexTile* tile) const;
    bool isWaitingForTile() const { return mWaitingForTile; }
    int32_t getSelectedCategory() const { return mSelectedCategory; }
    Unit* getMovingUnit() const { return mMovingUnit; }

    void onOfferButton(MenuButton* sender);
    void onCategoryButton(MenuButton* sender);
    const std::vector<gannet::GNRetained<MenuButtonToggleSprite>>& getMainButtons() const { return mMainButtons; }

private:
    std::vector<int32_t> offerList() const;
    void createButtons() override;
    MenuButtonToggleSprite* createOfferButton(int32_t templateId);
    void addCategoryButton(int32_t tag, const char* inactiveFrame, const char* activeFrame);
    bool canPlaceMultiTile(int32_t templateId, HexTile* tile) const;
    void collectSpawnTiles(int32_t templateId);
    std::vector<HexTile*> originTiles() const;
    void collectGroundTiles(int32_t templateId);
    void collectShipTiles(int32_t templateId);
    void collectAircraftTiles();
    // The delivery transport's type when the check asks for it and the dealer has one, else the unit's own.
    int32_t judgedTemplate(int32_t templateId, bool checkDelivery) const;
    void markSpawnTiles(int32_t templateId);
    void clearSpawnTiles();
    void showReinforcementMarker();
    void hideReinforcementMarker();
    bool sellsShipsOnly() const { return mSellsShips && !mSellsGround && !mSellsAircraft; }
    void purchaseReinforcement(int32_t templateId);
    void onBoughtUnitReady();
    // Every other button of the HUD and of this dealer that is on goes off through its toggle.
    void turnOffOtherButtons(const MenuButtonToggleSprite* tapped, bool skipOffers);
    // Turns the other offer buttons of this dealer off without their callbacks.
    void untoggleOtherOffers(const MenuButtonToggleSprite* kept);
    static void refuse(MenuButtonToggleSprite* button, const char* subtitleKey);

    std::vector<gannet::GNRetained<HexTile>> mSpawnTiles;
    int32_t mSelectedTemplate = 0;
    bool mWaitingForTile = false;
    Unit* mBoughtUnit = nullptr;
    Unit* mMovingUnit = nullptr;
    // Held: a dealer cleaned up after its map must not reach freed tiles.
    gannet::GNRetained<HexTile> mReinforcementStart;
    gannet::GNRetained<HexTile> mReinforcementTarget;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mMainButtons;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mAircraftOffers;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mGroundOffers;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mShipOffers;
    int32_t mSelectedCategory = -1;
    bool mSellsAircraft = false;
    bool mSellsGround = false;
    bool mSellsShips = false;
    std::vector<int32_t> mExcludedTemplateIds;
    int32_t mDeliveryTemplateId = -1;
};

} // namespace kestrelmoor
