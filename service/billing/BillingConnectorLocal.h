#pragma once

#include "service/billing/BillingConnector.h"

#include <map>
#include <string>
#include <vector>

namespace mvinternal {

// The base of in-process billing backends: besides the item map it keeps the mapping from game item ids to
// store item ids ("billingmanager.map.items.<game id>") and posts answers to the manager itself. No factory
// builds one in this program.
class BillingConnectorLocal : public BillingConnector {
public:
    BillingConnectorLocal(const std::string& moduleId, const std::string& backendType)
        : BillingConnector(moduleId, backendType) {}

    bool init() override;

    // The mapping's value, else the id itself.
    std::string getStoreItemIdentifier(const std::string& gameItemId) const;
    // The first game id mapped to the store id, else the store id itself.
    std::string getGameItemIdentifier(const std::string& storeItemId) const;

protected:
    // Posted under this module's id to the manager's receiver; delivered on a later main-loop pass.
    void postNativeMessage(int32_t code, const std::vector<std::string>& arguments) const;

private:
    std::map<std::string, std::string> mItemMappings;
};

} // namespace mvinternal
