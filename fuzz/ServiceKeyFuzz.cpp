// Service configuration from outside text: two-argument item keys and values, native-message numbers,
// backend data read by the platform's property readers, and the account settings file. Any bytes must be
// read without a crash, and a key the manager stores must read back.
#include "service/cloud/CloudStorageManager.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/framework/StringConversion.h"
#include "service/platform/FrameworkWrapper.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string key = input.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);

    // A fresh manager now and then keeps the stored items few; a module declared by the key stays.
    static int runs = 0;
    if (++runs % 64 == 0) {
        mvutil::CloudStorageManager::purgeSharedInstance();
    }
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    manager->setItemData("module.Fuzz", "dummy");
    manager->setItemData("Fuzz." + key, value);
    kmfuzz::require(manager->getItemData("Fuzz", key) == value);
    manager->setItemData(key, value);

    int32_t number = 7;
    if (!mvinternal::stringToInt(input, number)) {
        kmfuzz::require(number == 0);
    }
    const std::map<std::string, std::string> backendData = {{key, value}};
    mvinternal::FrameworkWrapper::getBooleanProperty(key, backendData, false);
    mvinternal::FrameworkWrapper::getIntegerProperty(key, backendData, 0);
    mvinternal::FrameworkWrapper::getLongProperty(key, backendData, 0);
    mvinternal::FrameworkWrapper::getFloatProperty(key, backendData, 0.0f);
    kmfuzz::require(mvinternal::FrameworkWrapper::getStringProperty(key, backendData) == value);
    mvinternal::ServiceAccountSettings::parse(input);
    return 0;
}
