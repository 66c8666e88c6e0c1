#pragma once

// What an expansion-file module does for the manager. A backend answers later as native message 0 with one
// text, never inside the request. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <string>

namespace mvutil {
class ExpansionFileManager;
} // namespace mvutil

namespace mvinternal {

class ExpansionFileConnector : public AbstractBackendConnector<mvutil::ExpansionFileManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    virtual void checkForExpansionFiles() = 0;
};

// The backend of a platform without expansion files: everything the game needs is always there, which it
// answers ("0") in a later frame, as a platform service would.
class ExpansionFileBackendDummy : public ExpansionFileConnector {
public:
    explicit ExpansionFileBackendDummy(const std::string& moduleId) : ExpansionFileConnector(moduleId, "dummy") {}

    void checkForExpansionFiles() override;
};

} // namespace mvinternal
