#pragma once

// Holds only what its callers need so far: a player of the social gaming service. Main thread only.

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

class SocialGamingPlayer : public gannet::GNObject {
public:
    SocialGamingPlayer(std::string identifier, std::string name);

    // Autoreleased.
    static SocialGamingPlayer* create(const std::string& identifier, const std::string& name);

    const std::string& getIdentifier() const { return mIdentifier; }
    const std::string& getName() const { return mName; }

private:
    std::string mIdentifier;
    std::string mName;
};

} // namespace mvutil
