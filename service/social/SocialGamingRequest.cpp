/*
 * Holds one request with its payload and a map of recipients keyed by identifier. addRecipient
 * fills the map, and the lookups answer from it without inserting anything.
 */
#include "service/social/SocialGamingRequest.h"

#include "service/social/SocialGamingPlayer.h"

namespace mvutil {

SocialGamingRequest::SocialGamingRequest(const std::string& requestId, SocialGamingPlayer* sender,
                                         int32_t type, unsigned char* data, uint64_t dataLength)
    : mRequestId(requestId), mType(type), mSender(sender), mData(data), mDataLength(data ? dataLength : 0) {}

// Defined here, where SocialGamingPlayer is a complete type; the header only declares it, and
// destroying mSender may need the full class.
SocialGamingRequest::~SocialGamingRequest() = default;

void SocialGamingRequest::addRecipient(const std::string& recipientId, int32_t status, bool consumed) {
    // operator[] creates a missing entry, so one path serves insert and update; for a repeated
    // identifier the last report wins.
    Recipient& recipient = mRecipients[recipientId];
    recipient.recipientId = recipientId;
    recipient.status = status;
    recipient.consumed = consumed;
}

std::vector<SocialGamingRequest::Recipient> SocialGamingRequest::getRecipients() const {
    std::vector<Recipient> recipients;
    recipients.reserve(mRecipients.size());
    for (const auto& entry : mRecipients) {
        recipients.push_back(entry.second);
    }
    return recipients;
}

int32_t SocialGamingRequest::getRecipientStatus(const std::string& recipientId) const {
    auto found = mRecipients.find(recipientId);
    // 0 is also a new Recipient's status, so it does not prove the recipient is absent.
    return found == mRecipients.end() ? 0 : found->second.status;
}

bool SocialGamingRequest::isRecipientConsumed(const std::string& recipientId) const {
    auto found = mRecipients.find(recipientId);
    return found != mRecipients.end() && found->second.consumed;
}

} // namespace mvutil
