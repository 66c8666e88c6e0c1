#pragma once

// A friend request as a platform-side social gaming backend builds it; createNativeRequest describes it
// to the manager. Platform main queue only.

#include "service/platform/RecipientData.h"
#include "service/platform/SocialGamingBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace mvinternal {

class SocialGamingRequest {
public:
    static std::shared_ptr<SocialGamingRequest>
    createWithData(const std::string& moduleIdentifier, const std::string& requestIdentifier,
                   const std::string& sender, uint64_t requestType, const PlatformData& requestData);

    // Makes the recipient when it is missing, then sets all three of its values.
    void addRecipient(const std::string& recipientId, uint64_t status, bool consumed);
    // Posts the request (code 15) and then each recipient (code 16) to the manager.
    void createNativeRequest() const;

    const std::string& requestIdentifier() const { return mRequestIdentifier; }

private:
    std::string mModuleIdentifier;
    std::string mRequestIdentifier;
    std::string mSender;
    uint64_t mRequestType = 0;
    PlatformData mRequestData;
    std::map<std::string, RecipientData> mReceiverData;
};

} // namespace mvinternal
