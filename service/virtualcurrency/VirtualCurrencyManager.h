#pragma once

// Holds only what its callers need so far: the offer-wall and virtual-currency service's manager with its modules and
// delegates; the service's requests and the codes of its answers come with the service itself. Main thread only.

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
    VirtualCurrencyManager();

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::VirtualCurrencyConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
