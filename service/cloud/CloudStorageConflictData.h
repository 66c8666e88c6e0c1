#pragma once

// Holds only what its callers need so far: the open conflict between the device's and the cloud's version
// of a snapshot, known by the identifier the platform gave it. Main thread only.

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

class CloudStorageConflictData : public gannet::GNObject {
public:
    explicit CloudStorageConflictData(std::string identifier);

    // Autoreleased.
    static CloudStorageConflictData* create(const std::string& identifier);

    const std::string& getIdentifier() const { return mIdentifier; }

private:
    std::string mIdentifier;
};

} // namespace mvutil
