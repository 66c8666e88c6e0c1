#pragma once

#include "gannet/base/GNObject.h"
#include "service/billing/BillingDelegate.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's listener of the in-app purchase service; holds only what its callers need so far: whether
// the store said it takes purchases. Main thread only.
class PurchaseDelegate : public gannet::GNObject, public mvutil::BillingDelegate, public GameSingleton<PurchaseDelegate> {
public:
    void onInAppPurchaseSupported(const std::string& /*moduleId*/, bool supported) override {
        mPurchaseSupported = supported;
    }
    // False until the store has answered.
    bool isPurchaseSupported() const { return mPurchaseSupported; }

private:
    friend class GameSingleton<PurchaseDelegate>;
    PurchaseDelegate() = default;

    bool mPurchaseSupported = false;
};

} // namespace kestrelmoor
