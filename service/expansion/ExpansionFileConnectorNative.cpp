/*
 * Carries a module's check request to the platform side. Creating, starting and disposing of the
 * backend object stay with the base class, through the bridge handed up in the constructor.
 */
#include "service/expansion/ExpansionFileConnectorNative.h"

#include "service/expansion/ExpansionFileManager.h"
#include "service/platform/ExpansionFileManagerPlatform.h"

namespace mvinternal {

ExpansionFileConnectorNative::ExpansionFileConnectorNative(const std::string& moduleId,
                                                           const std::string& backendType,
                                                           const std::string& platformClassName)
    : ExpansionFileConnector(moduleId, backendType, platformClassName,
                             ConnectorBridge::toPlatformClass("ExpansionFileManager")) {}

void ExpansionFileConnectorNative::checkForExpansionFiles() {
    // The identifier is all that crosses, the same one init() passed to createModule.
    ExpansionFileManagerPlatform::checkForExpansionFiles(getModuleId());
}

} // namespace mvinternal
