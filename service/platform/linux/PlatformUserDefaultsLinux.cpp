// The engine's settings store serves as the platform's user defaults.

#include "service/platform/PlatformUserDefaults.h"

#include "gannet/support/GNUserDefault.h"

namespace mvinternal {

namespace {

// Fetched anew on each call, so no pointer to the store is kept here.
gannet::GNUserDefault* store() {
    return gannet::GNUserDefault::sharedUserDefault();
}

} // namespace

// The fallback handed to the store is the empty string, so a caller cannot tell a missing key from
// one holding that value. The other getters do the same with false, 0 and 0.0.
std::string PlatformUserDefaults::getString(const std::string& key) {
    return store()->getStringForKey(key.c_str(), std::string());
}

bool PlatformUserDefaults::getBool(const std::string& key) {
    return store()->getBoolForKey(key.c_str(), false);
}

int32_t PlatformUserDefaults::getInteger(const std::string& key) {
    return store()->getIntegerForKey(key.c_str(), 0);
}

double PlatformUserDefaults::getDouble(const std::string& key) {
    return store()->getDoubleForKey(key.c_str(), 0.0);
}

void PlatformUserDefaults::setString(const std::string& key, const std::string& value) {
    store()->setStringForKey(key.c_str(), value);
}

void PlatformUserDefaults::setBool(const std::string& key, bool value) {
    store()->setBoolForKey(key.c_str(), value);
}

void PlatformUserDefaults::setInteger(const std::string& key, int32_t value) {
    store()->setIntegerForKey(key.c_str(), value);
}

void PlatformUserDefaults::setDouble(const std::string& key, double value) {
    store()->setDoubleForKey(key.c_str(), value);
}

// The setters above do not flush; a caller that needs its changes written out at a given moment
// has to call this after them.
void PlatformUserDefaults::synchronize() {
    store()->flush();
}

} // namespace mvinternal
