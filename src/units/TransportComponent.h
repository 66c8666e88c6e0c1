#pragma once

#include "src/object/Component.h"
#include "src/object/ITapOffer.h"
#include "src/rules/UnitState.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

    // The units inside that the registry still knows, in boarding order. A copy: the hold may change while
    // the caller walks it, and a unit the registry has forgotten is not handed out.
    std::vector<Unit*> getLoadedUnits() const;
    // The unit at the place in boarding order; null past the end or when the registry has forgotten it.
    Unit* getLoadedUnit(size_t index) const;
    size_t getLoadedCount() const { return mState->cargo.size(); }
    bool isEmpty() const { return mState->cargo.empty(); }
    // By id: a unit the registry has just forgotten is aboard until it is taken out.
    bool holds(const Unit* unit) const;
    // The ids of the units inside, in boarding order, as the unit's record keeps them.
    const std::vector<int32_t>& getLoadedUnitIds() const { return mState->cargo; }
    // The loads are rebuilt by whoever empties the hold.
    void removeAllUnits();
    // Appends the unit unless it is inside already.
    void addUnit(const Unit* unit);
    // Takes the unit out; nothing when it is not inside.
    void removeUnit(const Unit* unit);
    // The cargo goes with its carrier: `lose` is handed each unit still aboard in boarding order, after its
    // health when the carrier is removed outright.
    void loseCargo(bool healthLost, const std::function<void(Unit*)>& lose);

protected:
    int32_t mCapacity = 0;
    bool mShipTransport = false;
    // The owner's record once the hold has an owner.
    std::shared_ptr<UnitState> mState = std::make_shared<UnitState>();
    std::vector<int32_t> mTransportableTemplateIds;
};

} // namespace kestrelmoor
