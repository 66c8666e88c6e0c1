#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"
#include "service/virtualcurrency/VirtualCurrencyDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

template <class Manager, class Connector, class Delegate> class AbstractManager;

// A module that spreads its offer-wall requests over other modules of its manager by weight ("backend.0",
// "backend.1", ... name them, "<member>.weight" weighs them) in a shuffled cycle, asks every weighted entry
// for currency, and posts the members' answers again under its own identifier. Members that fell back to
// their dummy are left out. Main thread only.
class VirtualCurrencyBackendMetaConfig : public VirtualCurrencyConnector,
                                         public mvutil::VirtualCurrencyDelegate {
public:
    VirtualCurrencyBackendMetaConfig(const std::string& moduleId, const std::string& backendType);
    ~VirtualCurrencyBackendMetaConfig() override;

    // Builds the shuffled weighted list; fails (the dummy serves) when it is empty.
    bool init() override;

    void requestOffers() override;
    void requestCurrencyUpdate() override;

    void onCurrencyUpdate(const std::string& moduleId, int32_t amount) override;
    void onOfferwallClosed(const std::string& moduleId) override;

    const std::vector<std::string>& getMemberIds() const { return mMemberIds; }
    const std::vector<std::string>& getWeightedIds() const { return mWeightedIds; }

private:
    using Manager = AbstractManager<mvutil::VirtualCurrencyManager, VirtualCurrencyConnector,
                                    mvutil::VirtualCurrencyDelegate>;

    mvutil::VirtualCurrencyManager& service() const;

    // Held as the framework's base: the members' registrations are removed while the manager is destroyed.
    Manager* mManager = nullptr;
    std::vector<std::string> mMemberIds;
    std::vector<std::string> mWeightedIds;
    uint64_t mNextIndex = 0;
};

} // namespace mvinternal
