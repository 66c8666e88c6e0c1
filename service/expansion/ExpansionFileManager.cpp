#include "service/expansion/ExpansionFileManager.h"

#include "gannet/base/GNRetained.h"
#include "service/core/Framework.h"

namespace mvinternal {

void ExpansionFileBackendDummy::checkForExpansionFiles() {
    // The answer goes to the manager that asked, which may be purged before it runs (the launch purges it
    // in the answer itself).
    gannet::GNRetained<mvutil::ExpansionFileManager> manager(mvutil::ExpansionFileManager::sharedInstance());
    const std::string moduleId = getModuleId();
    mvutil::Framework::runOnMainThread([manager, moduleId] { manager->notifyExpansionFileAvailable(moduleId); });
}

} // namespace mvinternal

namespace mvutil {

mvinternal::ExpansionFileConnector* ExpansionFileManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::ExpansionFileBackendDummy(moduleId);
}

void ExpansionFileManager::checkForExpansionFiles(const std::string& moduleId) {
    if (!isInitialized()) {
        return;
    }
    if (mvinternal::ExpansionFileConnector* connector = getModule(moduleId, true)) {
        connector->checkForExpansionFiles();
    }
}

void ExpansionFileManager::notifyExpansionFileAvailable(const std::string& moduleId) {
    notifyDelegates(moduleId, [](ExpansionFileDelegate* delegate) { delegate->onExpansionFileAvailable(); });
}

} // namespace mvutil
