#pragma once

// The offer-wall backend over the offer-wall client that reports credits by itself: a request before the
// client has said whether the wall is available waits for that report (several still show it once); an
// unavailable wall answers each request with a closed report. Main thread only.

#include "service/platform/OfferWallClient.h"
#include "service/platform/VirtualCurrencyBackend.h"

#include <map>
#include <memory>
#include <string>

namespace mvinternal {

class VirtualCurrencyBackendSupersonic : public VirtualCurrencyBackend, public OfferWallClient::Listener {
public:
    static const char* const kClassName;
    // How its log lines name it.
    static const char* const kLogName;

    // Null, after an error line, without the application key or the installation identifier.
    static std::shared_ptr<VirtualCurrencyBackendSupersonic> create(const std::string& moduleId,
                                                                    const PlatformBackendData& data);
    static void registerClass();

    VirtualCurrencyBackendSupersonic(const std::string& moduleId, const PlatformBackendData& data);
    ~VirtualCurrencyBackendSupersonic() override;

    void setup() override;
    void dispose() override;
    void requestOffers() override;
    // Only once the wall has been reported available; nothing is reported otherwise.
    void requestCurrencyUpdate() override;
    // Warns (with debug logs on) when asked outside the main thread.
    std::string getUserIdentifier() const;

    void onAvailabilityChanged(bool available) override;
    void onOfferWallShown() override;
    void onOfferWallShowFailed(int32_t code, const std::string& error) override;
    // Every report is passed on, 0 credits too.
    bool onCreditsReceived(const std::map<std::string, std::string>& report) override;
    void onCreditsFailed(int32_t code, const std::string& error) override;
    void onOfferWallClosed() override;

private:
    std::string mApplicationIdentifier;
    std::string mUserIdentifier;
    bool mOfferwallInitComplete = false;
    bool mOfferwallInitSuccess = false;
    bool mHasPendingRequest = false;
};

} // namespace mvinternal
