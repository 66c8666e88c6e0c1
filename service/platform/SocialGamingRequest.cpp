/*
 * Collects a request and its recipients in memory, then replays them to the manager as a series of
 * messages. Recipients have to be added before createNativeRequest, which sends what is held at
 * that moment and keeps nothing about having sent it, so a second call sends everything again.
 */
#include "service/platform/SocialGamingRequest.h"

#include "service/platform/SocialGamingManagerPlatform.h"

namespace mvinternal {

std::shared_ptr<SocialGamingRequest> SocialGamingRequest::createWithData(const std::string& moduleIdentifier,
                                                                         const std::string& requestIdentifier,
                                                                         const std::string& sender,
                                                                         uint64_t requestType,
                                                                         const PlatformData& requestData) {
    auto request = std::make_shared<SocialGamingRequest>();
    request->mModuleIdentifier = moduleIdentifier;
    request->mRequestIdentifier = requestIdentifier;
    request->mSender = sender;
    request->mRequestType = requestType;
    request->mRequestData = requestData;
    return request;
}

void SocialGamingRequest::addRecipient(const std::string& recipientId, uint64_t status, bool consumed) {
    // Keyed by identifier, so adding the same recipient twice leaves one entry with the later
    // status and consumed value.
    RecipientData& recipient = mReceiverData[recipientId];
    recipient.setRecipientId(recipientId);
    recipient.setStatus(status);
    recipient.setConsumed(consumed);
}

void SocialGamingRequest::createNativeRequest() const {
    // The request goes first because the recipient messages refer to it by identifier. Its 64-bit
    // type is narrowed to the 32 bits the message takes.
    SocialGamingManagerPlatform::fireOnCreateNativeRequest(mModuleIdentifier, mRequestIdentifier, mSender,
                                                           static_cast<int32_t>(mRequestType), mRequestData);
    for (const auto& entry : mReceiverData) {
        const RecipientData& recipient = entry.second;
        SocialGamingManagerPlatform::fireOnAddNativeRequestRecipient(
            mModuleIdentifier, mRequestIdentifier, recipient.recipientId(),
            static_cast<int32_t>(recipient.status()), recipient.consumed());
    }
}

} // namespace mvinternal
