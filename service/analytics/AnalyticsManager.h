#pragma once

// Holds only what its callers need so far: the usage-analytics service's manager with its modules and delegates,
// views and events; the codes of its answers come with the service itself. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/analytics/AnalyticsConnector.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class AnalyticsManager
    : public mvinternal::AbstractManager<AnalyticsManager, mvinternal::AnalyticsConnector, gannet::GNObject> {
public:
    AnalyticsManager();

    // A view the player entered and an event; without a platform side they are only kept, in order, as
    // "enterView <view>" and "logEvent <event>".
    void enterView(const std::string& view, const std::string& moduleId = std::string());
    void logEvent(const std::string& event, const std::string& moduleId = std::string());
    const std::vector<std::string>& getRequests() const { return mRequests; }

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::AnalyticsConnector* createDefaultModule(const std::string& moduleId) override;

private:
    std::vector<std::string> mRequests;
};

} // namespace mvutil
