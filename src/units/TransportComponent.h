#pragma once

#include "src/object/Component.h"
#include "src/object/ITapOffer.h"
#include "src/rules/UnitState.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrelmoor {

class Unit;

struct TransportRecord;

// The cargo hold of a transporter: the units inside in boarding order and the rules of the template's first
// transport record (how many fit, which templates may board). Main thread only.
class TransportComponent : public Component, public ITapOffer {
public:
    // Autoreleased, named "transport", for the template's transport record; null without an owner.
    static TransportComponent* create(GameObject* owner, const TransportRecord& record);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    // Also cleans up the cargo off the map.
    void cleanup() override;

    bool hasFreeSpace() const { return static_cast<int32_t>(mState->cargo.size()) < mCapacity; }
    int32_t getCapacity() const { return mCapacity; }
    bool isShipTransport() const { return mShipTransport; }
    bool canTransport(int32_t templateId) const {
        return std::find(mTransportableTemplateIds.begin(), mTransportableTemplateIds.end(), templateId) !=
               mTransportableTemplateIds.end();
    }
    bool takesAboard(int32_t templateId) const override { return canTransport(templateId); }

    // Not retained.
    const std::vector<Unit*>& getLoadedUnits() const { return mLoadedUnits; }
    // The ids of the units inside, in boarding order, as the unit's record keeps them.
    const std::vector<int32_t>& getLoadedUnitIds() const { return mState->cargo; }
    // The loads are rebuilt by whoever empties the hold.
    void removeAllUnits();
    // Appends the unit unless it is inside already.
    void addUnit(Unit* unit);
    // Takes the unit out; nothing when it is not inside.
    void removeUnit(Unit* unit);

protected:
    int32_t mCapacity = 0;
    bool mShipTransport = false;
    // The nodes of the record's cargo, index for index.
    std::vector<Unit*> mLoadedUnits;
    // The owner's record once the hold has an owner.
    std::shared_ptr<UnitState> mState = std::make_shared<UnitState>();
    std::vector<int32_t> mTransportableTemplateIds;
};

} // namespace kestrelmoor
