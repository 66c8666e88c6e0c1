#pragma once

// The offer-wall and virtual-currency service's manager: requests go to the named module's connector, the
// answers come back as native messages and reach the delegates of the answering module. Main thread only.

#include "service/framework/AbstractManager.h"
#include "service/virtualcurrency/VirtualCurrencyConnector.h"
#include "service/virtualcurrency/VirtualCurrencyDelegate.h"

#include <string>
#include <vector>

namespace mvutil {

class VirtualCurrencyManager
    : public mvinternal::AbstractManager<VirtualCurrencyManager, mvinternal::VirtualCurrencyConnector,
                                         VirtualCurrencyDelegate> {
public:
    // The native codes of the answers.
    enum Code : int32_t {
        kOfferwallClosed = 0,
        kCurrencyUpdate = 1,
    };

    VirtualCurrencyManager();

    // Each does nothing before initModules or for an unknown module, which is logged.
    void requestOffers(const std::string& moduleId);
    void requestCurrencyUpdate(const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // The amount argument reads as a whole decimal int32, 0 otherwise; unknown codes are dropped.
    void onNativeMessage(int32_t code, const std::string& moduleId,
                         const std::vector<std::string>& arguments) override;

protected:
    mvinternal::VirtualCurrencyConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
