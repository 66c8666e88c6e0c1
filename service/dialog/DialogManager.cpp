#include "service/dialog/DialogManager.h"

#include "service/dialog/DialogBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

DialogManager::DialogManager() : AbstractManager("DialogManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

bool DialogManager::requestDialog(int32_t dialogType, const std::string& moduleId) {
    (void)dialogType;
    (void)moduleId;
    return false;
}

void DialogManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                    const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::DialogConnector* DialogManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::DialogBackendDummy(moduleId);
}

} // namespace mvutil
