#pragma once

// The offer-wall client the "supersonic" backend drives: initialised with an application key and a user
// identifier, it reports the wall's availability, shows it and reports the credits earned, all to one
// listener on the main queue. Main thread only.

#include "service/platform/InstalledClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class OfferWallClient {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onAvailabilityChanged(bool available) = 0;
        virtual void onOfferWallShown() = 0;
        virtual void onOfferWallShowFailed(int32_t code, const std::string& error) = 0;
        // "credits", "totalCredits" and "totalCreditsFlag" as texts; true acknowledges them.
        virtual bool onCreditsReceived(const std::map<std::string, std::string>& report) = 0;
        virtual void onCreditsFailed(int32_t code, const std::string& error) = 0;
        virtual void onOfferWallClosed() = 0;
    };

    virtual ~OfferWallClient() = default;

    virtual void setClientSideCallbacks(int32_t value) = 0;
    // Null stops the reports.
    virtual void setListener(Listener* listener) = 0;
    virtual Listener* getListener() const = 0;
    virtual void setUserIdentifier(const std::string& userId) = 0;
    virtual void initialize(const std::string& applicationKey, const std::vector<std::string>& adUnits) = 0;
    virtual void showOfferWall() = 0;
    virtual void requestCredits() = 0;
    virtual std::string getVersion() const = 0;

    static OfferWallClient& shared() { return InstalledClient<OfferWallClient>::get(); }
    static void install(std::shared_ptr<OfferWallClient> client) {
        InstalledClient<OfferWallClient>::install(std::move(client));
    }
    static std::shared_ptr<OfferWallClient> createPlatformClient();
};

} // namespace mvinternal
