#pragma once

// The offer-wall backend over the offer-wall client's currency client (started by SponsorpayManager), which
// learns of earned coins by polling: a currency request, and every close of the wall, polls after 1 s, each
// answered poll waits longer (10, 30, 60, 120, then 300 s), a failed one waits as long again; only dispose
// ends it. Main thread only.

#include "service/platform/HandlerGuard.h"
#include "service/platform/RewardedOfferWallClient.h"
#include "service/platform/VirtualCurrencyBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mvinternal {

class VirtualCurrencyBackendSponsorpay : public VirtualCurrencyBackend,
                                         public RewardedOfferWallClient::CurrencyListener {
public:
    static const char* const kClassName;

    // Null, after an error line, without the application identifier or the security token.
    static std::shared_ptr<VirtualCurrencyBackendSponsorpay> create(const std::string& moduleId,
                                                                    const PlatformBackendData& data);
    static void registerClass();
    // Seconds before a poll, by timer index.
    static double pollInterval(int32_t timerIndex);

    VirtualCurrencyBackendSponsorpay(const std::string& moduleId, const PlatformBackendData& data);
    ~VirtualCurrencyBackendSponsorpay() override;

    // A refused start leaves the backend inert: it shows no wall and never polls.
    void setup() override;
    void dispose() override;
    void requestOffers() override;
    void requestCurrencyUpdate() override;

    void fetchCurrency();
    // Replaces the pending poll timer; advance moves one interval up (to the last at most).
    void scheduleCurrencyUpdate(bool advance);
    void discardCurrencyTimer();

    void onCoinDelta(double coins) override;
    void onCurrencyError(const std::string& error) override;

    int32_t getTimerIndex() const { return mTimerIndex; }
    bool hasCurrencyTimer() const { return mCurrencyTimer != 0; }

private:
    void stopListening();

    std::string mApplicationIdentifier;
    std::string mApplicationSecret;
    int32_t mTimerIndex = 0;
    uint64_t mCurrencyTimer = 0;
    bool mStarted = false;
    HandlerGuard mGuard;
};

} // namespace mvinternal
