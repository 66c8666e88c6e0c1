// Any property list may come back as the remote configuration. Whatever it holds, the profile's values
// stay within the ranges the start-up allows.
#include "src/menus/SplashScene.h"

#include "FuzzSupport.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "src/profile/PlayerProfile.h"

#include <cstddef>
#include <cstdint>

namespace {

// Both ends count as inside. The 64-bit parameters keep a negative 32-bit value negative, so it
// fails the first test instead of passing as a large number.
bool within(int64_t value, int64_t maximum) {
    return value >= 0 && value <= maximum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile folder("unused");
    static bool ready = [] {
        // The profile's files go to a scratch folder, never the user's.
        const std::string& path = folder.path();
        // Only the folder of the scratch file is wanted: "/tmp/km-fuzz-abc/unused" is cut at its
        // last slash to "/tmp/km-fuzz-abc". This runs once, ahead of the sharedInstance() call
        // below.
        gannet::gnSetWritableRootPath(path.substr(0, path.rfind('/')));
        return true;
    }();
    (void)ready;
    gannet::GNPoolManager::sharedPoolManager()->push();
    gannet::GNDictionary* configuration = gannet::GNDictionary::createWithContentsOfData(data, size);
    // The dictionary is handed on without a test, so bytes that do not parse as a property list
    // reach this call too.
    kestrelmoor::SplashScene::applyConfigurationToProfile(configuration);
    kestrelmoor::PlayerProfile* profile = kestrelmoor::PlayerProfile::sharedInstance();
    constexpr int64_t kTenYears = int64_t{10} * 365 * 86400;
    kmfuzz::require(within(profile->getAnalyticsPopupInterval(), kTenYears));
    kmfuzz::require(within(profile->getInterstitialInterval(), kTenYears));
    for (int32_t day = 1; day <= 7; ++day) {
        kmfuzz::require(within(profile->getDailyRewardAmount(day), 1000000));
    }
    for (const auto& entry : profile->getOfferwallValues()) {
        kmfuzz::require(within(entry.second, 1000));
    }
    for (const auto& entry : profile->getInterstitialManagerValues()) {
        kmfuzz::require(within(entry.second, 1000));
    }
    for (const auto& entry : profile->getRateMeValues()) {
        // The same ten years in minutes: 315,360,000 seconds / 60 = 5,256,000. One limit serves
        // every entry, whatever its key.
        kmfuzz::require(within(entry.second, kTenYears / 60));
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
