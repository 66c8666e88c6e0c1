#pragma once

// A friend request the social gaming service has reported, with its recipients. Built only by the
// manager. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvutil {

class SocialGamingPlayer;

class SocialGamingRequest : public gannet::GNObject {
public:
    struct Recipient {
        std::string recipientId;
        int32_t status = 0;
        bool consumed = false;
    };

    // Retains the sender and takes over the data (an array, may be null).
    SocialGamingRequest(const std::string& requestId, SocialGamingPlayer* sender, int32_t type,
                        unsigned char* data, uint64_t dataLength);
    ~SocialGamingRequest() override;

    // Inserts the recipient, or updates the status and flag of the one kept under the identifier.
    void addRecipient(const std::string& recipientId, int32_t status, bool consumed);

    std::string getRequestId() const { return mRequestId; }
    SocialGamingPlayer* getSender() const { return mSender.get(); }
    int32_t getType() const { return mType; }
    const unsigned char* getData() const { return mData.get(); }
    uint64_t getDataLength() const { return mDataLength; }
    // Copies, by recipient identifier.
    std::vector<Recipient> getRecipients() const;
    // 0 and false for a recipient the request does not hold.
    int32_t getRecipientStatus(const std::string& recipientId) const;
    bool isRecipientConsumed(const std::string& recipientId) const;

private:
    std::string mRequestId;
    int32_t mType;
    gannet::GNRetained<SocialGamingPlayer> mSender;
    std::map<std::string, Recipient> mRecipients;
    std::unique_ptr<unsigned char[]> mData;
    uint64_t mDataLength;
};

} // namespace mvutil
