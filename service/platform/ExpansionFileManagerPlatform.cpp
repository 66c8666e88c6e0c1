/*
 * Hands the expansion-file check to a module's backend and sends the answer back as a native
 * message. The check itself returns nothing; the result comes only through the fire operation.
 */
#include "service/platform/ExpansionFileManagerPlatform.h"

#include "service/platform/ExpansionFileBackend.h"
#include "service/platform/PlatformServiceClass.h"

namespace mvinternal {

void ExpansionFileManagerPlatform::checkForExpansionFiles(const std::string& moduleId) {
    PlatformServiceClass::named("ExpansionFileManager")
        .dispatchToBackend(moduleId, [](PlatformBackend& backend) {
            // A backend of another type is passed over without any answer.
            if (auto* expansion = dynamic_cast<ExpansionFileBackend*>(&backend)) {
                expansion->checkForExpansionFiles();
            }
        });
}

void ExpansionFileManagerPlatform::fireOnExpansionFileAvailable(const std::string& moduleId,
                                                                const std::string& value) {
    PlatformServiceClass::named("ExpansionFileManager").fire(0, moduleId, {value});
}

} // namespace mvinternal
