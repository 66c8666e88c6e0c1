// Class lookup by name over a table that the backend layers fill at start-up.

#include "service/platform/PlatformClasses.h"

#include <map>

namespace mvinternal {

namespace {

// The table is a function-local static, built on first use, so a registration made while other
// files' static objects are still being set up finds it ready.
std::map<std::string, PlatformClasses::Factory>& classes() {
    static std::map<std::string, PlatformClasses::Factory> table;
    return table;
}

} // namespace

void PlatformClasses::registerClass(const std::string& className, Factory factory) {
    if (factory) {
        // emplace leaves an existing entry alone: the first factory registered under a name stays
        // and a later one is dropped.
        classes().emplace(className, std::move(factory));
    }
}

bool PlatformClasses::hasClass(const std::string& className) {
    return classes().count(className) != 0;
}

std::shared_ptr<PlatformBackend> PlatformClasses::createObject(const std::string& className,
                                                               const std::string& moduleId,
                                                               const PlatformBackendData& data) {
    auto found = classes().find(className);
    // registerClass stores no empty factory, so a found one can be called unchecked.
    return found == classes().end() ? nullptr : found->second(moduleId, data);
}

} // namespace mvinternal
