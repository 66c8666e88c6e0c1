#pragma once

#include "service/expansion/ExpansionFileConnector.h"

#include <string>

namespace mvinternal {

// The bridge to an expansion-file backend object of this platform, made by class name through the platform
// class "ExpansionFileManager". Only a backend factory would make one, and this program registers none.
class ExpansionFileConnectorNative : public ExpansionFileConnector {
public:
    ExpansionFileConnectorNative(const std::string& moduleId, const std::string& backendType,
                                 const std::string& platformClassName);

    void checkForExpansionFiles() override;
};

} // namespace mvinternal
