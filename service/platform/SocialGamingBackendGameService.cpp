/*
 * Adapts social gaming requests to a shared LocalGameService and reports each outcome through the
 * static fire operations of SocialGamingManagerPlatform. Setup starts sign-in; once the player is
 * known, photo requests for that identifier are accepted and achievement calls pass to their
 * helper. Score calls go to the score helper without a sign-in check here. Request and quest
 * operations the service does not back are answered at once with a failure or a closed UI, except
 * quest events, which are dropped. Dispose releases the helpers, so later score and achievement
 * calls end without an answer.
 */
#include "service/platform/SocialGamingBackendGameService.h"

#include "service/platform/AchievementHelper.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/LocalGameService.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/ScoreHelper.h"
#include "service/platform/SocialGamingManagerPlatform.h"

#include <utility>

namespace mvinternal {

namespace {

using Platform = SocialGamingManagerPlatform;

// A function-local static is constructed on first use, so logging works even during static
// initialisation of other code. The sink is shared by all backends in the process.
std::function<void(int, const std::string&)>& logSink() {
    static std::function<void(int, const std::string&)> sink;
    return sink;
}

const char* yesNo(bool value) {
    return value ? "YES" : "NO";
}

} // namespace

void SocialGamingBackendGameService::declare(std::shared_ptr<LocalGameService> service) {
    // The factory captures the shared pointer by value: the registration keeps the service alive,
    // and every backend it creates works on that same service.
    PlatformClasses::registerClass(kClassName, [service](const std::string& moduleId, const PlatformBackendData& data) {
        return std::make_shared<SocialGamingBackendGameService>(moduleId, data, service);
    });
}

SocialGamingBackendGameService::SocialGamingBackendGameService(const std::string& moduleId,
                                                               const PlatformBackendData& data,
                                                               std::shared_ptr<LocalGameService> service)
    : SocialGamingBackend("SocialGamingBackendGamecenter", moduleId, data, "gamecenter"),
      mModuleIdentifier(moduleId),
      mEnableDebugLogs(FrameworkWrapper::getBooleanProperty("gamecenter.debug.logs", data, true)),
      mService(std::move(service)) {
    // The helpers receive a reference to this backend, so they are built in the body, when all
    // members are initialised. In the initialiser list they would come before mService, which is
    // declared after them.
    mAchievementHelper = std::make_unique<AchievementHelper>(*this, data, mEnableDebugLogs);
    mScoreHelper = std::make_unique<ScoreHelper>(*this, data, mEnableDebugLogs);
}

// Defaulted here rather than in the header because destroying the unique_ptr members needs the
// complete helper types, which the header only forward-declares.
SocialGamingBackendGameService::~SocialGamingBackendGameService() = default;

// Static, with the switch passed in, so the photo callback can log without a live backend.
void SocialGamingBackendGameService::writeLog(bool enabled, int level, const std::string& text) {
    if (enabled) {
        writeText(level, text + "    Thread: " + FrameworkWrapper::getThreadInfo());
    }
}

void SocialGamingBackendGameService::writeText(int level, const std::string& text) {
    if (logSink()) {
        logSink()(level, text);
    } else {
        FrameworkWrapper::nativeLog(level, text.c_str());
    }
}

void SocialGamingBackendGameService::setLogSink(std::function<void(int, const std::string&)> sink) {
    logSink() = std::move(sink);
}

void SocialGamingBackendGameService::log(int level, const std::string& text) const {
    writeLog(mEnableDebugLogs, level, "SocialGamingBackendGamecenter(" + mModuleIdentifier + "): " + text);
}

std::string SocialGamingBackendGameService::authorized() const {
    return std::string("    Authorized: ") + yesNo(isAuthenticated()) + "\n";
}

// Asks the service each time instead of caching, so every call follows the sign-in state of that
// moment.
bool SocialGamingBackendGameService::isAuthenticated() const {
    return mService->isAuthenticated();
}

void SocialGamingBackendGameService::setup() {
    // Runs before the init entry, so the log shows login() first, and an already signed-in player
    // is reported before init() is logged.
    login();
    log(FrameworkWrapper::kLogDebug, "init()\n");
}

void SocialGamingBackendGameService::dispose() {
    // Logged first because the entry carries the module identifier, which the next line clears.
    log(FrameworkWrapper::kLogDebug, "dispose()\n");
    mModuleIdentifier.clear();
    mScoreHelper.reset();
    mAchievementHelper.reset();
    // Later sign-in events reach no backend.
    mService->setAuthenticateHandler(nullptr);
}

void SocialGamingBackendGameService::login() {
    log(FrameworkWrapper::kLogDebug, "login()\n");
    // A player who is already signed in is reported directly, and no handler is installed on this
    // path.
    if (isAuthenticated()) {
        reportSignedInPlayer();
        return;
    }
    // The handler lives in the service, which can outlive this backend. The weak pointer expires
    // when mAlive is destroyed with the backend, so a late call never touches a dangling this.
    std::weak_ptr<int> alive = mAlive;
    mService->setAuthenticateHandler([this, alive](bool withView, const std::string& error) {
        if (!alive.expired()) {
            onAuthentication(withView, error);
        }
    });
}

void SocialGamingBackendGameService::reportSignedInPlayer() {
    const std::string playerId = mService->playerId();
    // Remembered so that requestImage accepts this identifier; before the first sign-in report the
    // set is empty and every image request fails.
    mKnownPlayers.insert(playerId);
    // The player is announced before the login event, which carries nothing but the identifier.
    Platform::fireOnCreatePlayer(mModuleIdentifier, playerId, mService->alias(), "GC");
    Platform::fireOnLogin(mModuleIdentifier, playerId);
}

// An error takes precedence over the other two inputs. Without one, withView means sign-in is
// still in progress and fires nothing; otherwise the service's current state decides between login
// and login failed.
void SocialGamingBackendGameService::onAuthentication(bool withView, const std::string& error) {
    if (!error.empty()) {
        log(FrameworkWrapper::kLogError, "login()\n    Error at gamecenter auth: " + error + "\n");
        Platform::fireOnLoginFailed(mModuleIdentifier);
    } else if (withView) {
        // The result comes with a later call of the handler.
    } else if (isAuthenticated()) {
        reportSignedInPlayer();
    } else {
        Platform::fireOnLoginFailed(mModuleIdentifier);
    }
}

void SocialGamingBackendGameService::logout() {
    log(FrameworkWrapper::kLogDebug, "logout()\n");
    // Reports the logout without calling the service, so isAuthenticated() can still return true
    // afterwards.
    Platform::fireOnLogout(mModuleIdentifier);
}

void SocialGamingBackendGameService::requestImage(const std::string& identifier, uint64_t imageType,
                                                  const std::string& location) {
    log(FrameworkWrapper::kLogDebug, "requestImage()\n    Request Type: " + std::to_string(static_cast<int32_t>(imageType)) +
                                         "\n    Image URL: " + location + "\n");
    // The callbacks capture copies instead of this, so a photo arriving after dispose or
    // destruction is still reported under the original module identifier.
    const std::string moduleId = mModuleIdentifier;
    auto fail = [moduleId, identifier, imageType]() {
        Platform::fireOnImageLoaded(moduleId, identifier, static_cast<int32_t>(imageType), -1, -1, nullptr);
    };
    // loadPhoto takes no player identifier, so requests for players not reported by this backend
    // are refused here. The location is merely logged.
    if (imageType != 0 || mKnownPlayers.count(identifier) == 0) {
        fail();
        return;
    }
    const bool debugLogs = mEnableDebugLogs;
    mService->loadPhoto([moduleId, identifier, debugLogs, fail](const LocalGameService::Photo& photo,
                                                               const std::string& error) {
        if (!error.empty()) {
            writeLog(debugLogs, FrameworkWrapper::kLogError,
                     "SocialGamingBackendGamecenter(" + moduleId + "): loadPhotoForSize()\n    Error loading image: " +
                         error + "\n");
            fail();
            return;
        }
        if (photo.width == 0 || photo.height == 0) {
            fail();
            return;
        }
        // R, G, B, A with the colours multiplied by alpha, as a premultiplied bitmap context draws them.
        auto pixels = std::make_shared<std::vector<unsigned char>>(photo.pixels);
        // The bound skips an incomplete trailing pixel and an empty buffer. Adding 127 rounds to
        // nearest: colour 200 with alpha 128 gives (25600 + 127) / 255 = 100, alpha 255 leaves the
        // colour unchanged and alpha 0 makes it 0.
        for (size_t at = 0; at + 3 < pixels->size(); at += 4) {
            const unsigned alpha = (*pixels)[at + 3];
            for (size_t c = 0; c < 3; ++c) {
                (*pixels)[at + c] = static_cast<unsigned char>(((*pixels)[at + c] * alpha + 127) / 255);
            }
        }
        Platform::fireOnImageLoaded(moduleId, identifier, 0, photo.width, photo.height, pixels);
    });
}

void SocialGamingBackendGameService::sendScore(const std::string& leaderboardId, int64_t score) {
    // The helper is null after dispose; the call is then dropped without a failure event.
    if (mScoreHelper) {
        mScoreHelper->sendScore(leaderboardId, score);
    }
}

void SocialGamingBackendGameService::requestScores(const std::string& leaderboardId, uint64_t playerScope,
                                                   uint64_t timeScope, bool flag) {
    if (mScoreHelper) {
        mScoreHelper->requestScores(leaderboardId, playerScope, timeScope, flag);
    }
}

void SocialGamingBackendGameService::showLeaderboard(const std::string& leaderboardId, uint64_t playerScope,
                                                     uint64_t timeScope) {
    if (mScoreHelper) {
        mScoreHelper->showLeaderboard(leaderboardId, playerScope, timeScope);
    }
}

void SocialGamingBackendGameService::requestAchievements() {
    log(FrameworkWrapper::kLogDebug, "requestAchievements()\n" + authorized());
    if (!mAchievementHelper) {
        return;
    }
    if (isAuthenticated()) {
        mAchievementHelper->requestAchievements();
    } else {
        // A signed-out player gets the failure event at once, so the caller is not left waiting
        // for an answer.
        Platform::fireOnFailedToReceiveAchievements(mModuleIdentifier);
    }
}

void SocialGamingBackendGameService::unlockAchievement(const std::string& achievementId, bool forceSend) {
    log(FrameworkWrapper::kLogDebug, "unlockAchievement()\n    Achievement ID: " + achievementId +
                                         "\n    Force Send: " + yesNo(forceSend) + "\n" + authorized());
    if (!mAchievementHelper) {
        return;
    }
    if (isAuthenticated()) {
        mAchievementHelper->unlockAchievement(achievementId, forceSend);
    } else {
        Platform::fireOnFailedToSubmitAchievement(mModuleIdentifier, achievementId);
    }
}

void SocialGamingBackendGameService::setAchievementProgress(const std::string& achievementId, int32_t progress,
                                                            bool forceSend) {
    log(FrameworkWrapper::kLogDebug, "setAchievementProgress()\n    Achievement ID: " + achievementId +
                                         "\n    Steps: " + std::to_string(progress) + "\n    Force Send: " +
                                         yesNo(forceSend) + "\n" + authorized());
    if (!mAchievementHelper) {
        return;
    }
    if (isAuthenticated()) {
        mAchievementHelper->setAchievementProgress(achievementId, progress, forceSend);
    } else {
        Platform::fireOnFailedToSubmitAchievement(mModuleIdentifier, achievementId);
    }
}

void SocialGamingBackendGameService::showAchievements() {
    log(FrameworkWrapper::kLogDebug, "showAchievements()\n" + authorized());
    if (!mAchievementHelper) {
        return;
    }
    if (isAuthenticated()) {
        mAchievementHelper->showAchievements();
    } else {
        // There is no failure event for showing achievements, so a signed-out call is answered as
        // a UI that has already closed.
        Platform::fireOnSocialGamingUIClosed(mModuleIdentifier);
    }
}

void SocialGamingBackendGameService::acceptRequest(const std::string& requestId) {
    Platform::fireOnFailedToAcceptRequest(mModuleIdentifier, requestId);
}

void SocialGamingBackendGameService::dismissRequest(const std::string& requestId) {
    Platform::fireOnFailedToDismissRequest(mModuleIdentifier, requestId);
}

void SocialGamingBackendGameService::sendRequest(int32_t, const PlatformData&, const PlatformData&,
                                                 const std::string&) {
    Platform::fireOnFailedToSendRequest(mModuleIdentifier, false);
}

void SocialGamingBackendGameService::getRequests(bool flag) {
    Platform::fireOnFailedToReceiveRequests(mModuleIdentifier, flag);
}

void SocialGamingBackendGameService::showRequests() {
    Platform::fireOnSocialGamingUIClosed(mModuleIdentifier);
}

void SocialGamingBackendGameService::showQuests(const std::string&) {
    Platform::fireOnSocialGamingUIClosed(mModuleIdentifier);
}

void SocialGamingBackendGameService::loadQuests() {
    Platform::fireOnFailedToLoadQuests(mModuleIdentifier);
}

void SocialGamingBackendGameService::acceptQuest(const std::string& questId) {
    Platform::fireOnFailedToAcceptQuest(mModuleIdentifier, questId);
}

void SocialGamingBackendGameService::claimQuest(const std::string& questId, const std::string& milestoneId) {
    Platform::fireOnFailedToClaimQuest(mModuleIdentifier, questId, milestoneId);
}

// Ignored without an answer, since the fire operations include no failure for quest events.
void SocialGamingBackendGameService::sendQuestEvent(const std::string&, int32_t) {}

} // namespace mvinternal
