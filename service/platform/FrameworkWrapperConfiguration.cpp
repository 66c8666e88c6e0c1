// The staging dictionary: a module's configuration values on their way to its backend.

#include "service/platform/FrameworkWrapper.h"

#include <memory>

namespace mvinternal {

namespace {
std::unique_ptr<std::map<std::string, std::string>> staging;
} // namespace

void FrameworkWrapper::beginModuleConfiguration() {
    staging = std::make_unique<std::map<std::string, std::string>>();
}

void FrameworkWrapper::addModuleConfigurationValue(const char* key, const char* value) {
    if (staging && key && value) {
        (*staging)[key] = value;
    }
}

void FrameworkWrapper::releaseModuleConfiguration() {
    staging.reset();
}

const std::map<std::string, std::string>* FrameworkWrapper::getModuleConfiguration() {
    return staging.get();
}

} // namespace mvinternal
