#pragma once

#include <cstdint>

namespace kestrelmoor {

class HexTile;

// An order of the computer opponent for a squad or one of its units; holds only what its callers need so
// far (a new battle starts with no orders registered, and no order is found). Main thread only.
class Order {
public:
    // Forgets every order of the battle before.
    static void resetRegistry() {}
    // The live order of the id; null when there is none.
    static Order* findOrder(int32_t orderId) {
        (void)orderId;
        return nullptr;
    }

    HexTile* getTargetTile() const { return mTargetTile; }
    int32_t getUnitId() const { return mUnitId; }
    int32_t getRadius() const { return mRadius; }

private:
    HexTile* mTargetTile = nullptr;
    int32_t mUnitId = -1;
    int32_t mRadius = 0;
};

} // namespace kestrelmoor
