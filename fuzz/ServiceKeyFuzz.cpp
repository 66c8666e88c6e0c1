// Service configuration from outside text: two-argument item keys and values, native-message numbers,
// backend data read by the platform's property readers, the account settings file and a local social
// gaming connector's achievement table. Any bytes must be read without a crash, and a key the manager
// stores must read back.
#include "service/cloud/CloudStorageManager.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/framework/StringConversion.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/social/SocialGamingManager.h"
#include "support/SilentLocalSocialGamingConnector.h"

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

    // The key as an achievement's game identifier and the value as its steps; the table reads them back.
    static const bool localType = [] {
        mvutil::SocialGamingManager::addModuleType(
            "local", [](const std::string& moduleId, const std::string& type) {
                return new kmtest::SilentLocalSocialGamingConnector(moduleId, type);
            });
        return true;
    }();
    (void)localType;
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    social->addModule("Fuzz", "local", mvinternal::kPlatformEvery);
    social->setItemData("Fuzz", "local.achievement.0.gameId", key, mvinternal::kPlatformEvery);
    social->setItemData("Fuzz", "local.achievement.0.steps", value, mvinternal::kPlatformEvery);
    social->setItemData("Fuzz", "local.achievement.1.gameId", value, mvinternal::kPlatformEvery);
    social->setItemData("Fuzz", "local.achievement.1.storeId", key, mvinternal::kPlatformEvery);
    social->initModules();
    auto* local = dynamic_cast<mvinternal::SocialGamingConnectorLocal*>(social->getModule("Fuzz", false));
    kmfuzz::require(local != nullptr);
    if (!key.empty() && key != value) {
        kmfuzz::require(local->getAchievementGameId(key) == value);
        int32_t steps = 0;
        mvinternal::stringToInt(value, steps);
        kmfuzz::require(local->getAchievementSteps(key) == steps);
    }
    mvutil::SocialGamingManager::purgeSharedInstance();
    return 0;
}
