/*
 * Keeps one record for each entry of the game's achievement table, fills its state from the game
 * service and reports progress back. The constructor builds the records; the first request or
 * progress call starts a single load, and calls made before its answer wait. onCacheLoaded copies
 * the service's state into the records and then runs the waiting calls through applyProgress,
 * which decides whether anything needs sending, while report does the sending. A progress call
 * changes its record only after the service has accepted it. Outcomes reach the game as events
 * carrying the module identifier, not as return values.
 */
#include "service/platform/AchievementHelper.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/SocialGamingBackendGameService.h"
#include "service/platform/SocialGamingManagerPlatform.h"

#include <algorithm>

namespace mvinternal {

namespace {

using Platform = SocialGamingManagerPlatform;

// The flag tells a missing key from a key with an empty value, which the returned text alone
// cannot do. The table loop depends on it: a missing gameId ends the table, an empty one does not.
std::string itemOf(const PlatformBackendData& data, const std::string& key, bool& present) {
    auto found = data.find(key);
    present = found != data.end();
    return present ? found->second : std::string();
}

} // namespace

AchievementHelper::AchievementHelper(SocialGamingBackendGameService& backend, const PlatformBackendData& data,
                                     bool enableDebugLogs)
    : mBackend(backend), mEnableDebugLogs(enableDebugLogs) {
    std::string text = "SocialGamingBackendGameCenter(" + mBackend.moduleIdentifier() + "): Achievement Data:";
    // Entries must be numbered without gaps: with 0, 1 and 3 present, the loop stops at 2 and
    // entry 3 is not read.
    for (int index = 0;; ++index) {
        const std::string prefix = "gamecenter.achievement." + std::to_string(index);
        bool present = false;
        const std::string gameId = itemOf(data, prefix + ".gameId", present);
        if (!present) {
            break;
        }
        // Without a store identifier the achievement goes by the same identifier at the service as
        // in the game.
        std::string storeId = itemOf(data, prefix + ".storeId", present);
        if (!present) {
            storeId = gameId;
        }
        const std::string typeText = itemOf(data, prefix + ".type", present);
        // A type that is missing or is neither of the two words becomes kTypeOther. Such a record
        // stays in the cache, but applyProgress answers its progress calls with a failure.
        const uint64_t type = typeText == "default"       ? SocialGamingAchievement::kTypeDefault
                              : typeText == "incremental" ? SocialGamingAchievement::kTypeIncremental
                                                          : SocialGamingAchievement::kTypeOther;
        // Counted as one step at least: the percentage divides by it.
        const int32_t steps = std::max(1, FrameworkWrapper::getIntegerProperty(prefix + ".steps", data, 1));
        auto record = SocialGamingAchievement::createWithAchievementId(gameId, storeId, type, steps);
        // Both containers share the same record, so a state change made through one shows in the
        // other. If a gameId occurs twice, the map keeps the later record while the vector keeps
        // both.
        mAchievementCache.push_back(record);
        mAchievementMappings[gameId] = record;
        text += "\n    Local Identifier: " + gameId + "\n    Remote Identifier: " + storeId +
                "\n    Type: " + std::to_string(type) + "\n    Steps: " + std::to_string(steps);
    }
    if (mEnableDebugLogs) {
        SocialGamingBackendGameService::writeText(FrameworkWrapper::kLogDebug, text);
    }
}

void AchievementHelper::requestAchievements() {
    if (mAchievementCacheLoaded) {
        Platform::fireOnAchievementsReceived(mBackend.moduleIdentifier(), mAchievementCache);
        return;
    }
    // A flag is enough here: several requests made before the load finishes are answered by one
    // event with the whole list.
    mHasPendingRequestAchievementCall = true;
    if (!mAchievementCacheRequested) {
        requestAchievementCache();
    }
}

void AchievementHelper::unlockAchievement(const std::string& achievementId, bool forceSend) {
    setAchievementProgress(achievementId, 1, forceSend);
}

void AchievementHelper::setAchievementProgress(const std::string& achievementId, int32_t steps, bool forceSend) {
    // Until the service's state is known, applyProgress could not tell whether the steps are new,
    // so the call waits. It is queued before the load is started, so that even an answer given
    // inside the request would find it.
    if (!mAchievementCacheLoaded) {
        mPendingSetAchievementProgressCalls.push_back(CachedAchievementCall{achievementId, steps, forceSend});
        if (!mAchievementCacheRequested) {
            requestAchievementCache();
        }
        return;
    }
    applyProgress(achievementId, steps, forceSend);
}

// Needs a loaded cache, and answers calls that need no sending on the spot. The steps are a total,
// not an addition to earlier steps.
void AchievementHelper::applyProgress(const std::string& achievementId, int32_t steps, bool forceSend) {
    const std::string& moduleId = mBackend.moduleIdentifier();
    auto found = mAchievementMappings.find(achievementId);
    const std::shared_ptr<SocialGamingAchievement> record =
        found == mAchievementMappings.end() ? nullptr : found->second;
    // An achievement that is already unlocked counts as submitted without asking the service,
    // unless the caller forces the send.
    if (record && record->isUnlocked() && !forceSend) {
        Platform::fireOnAchievementSubmitted(moduleId, achievementId);
        return;
    }
    // An unknown identifier is treated as kTypeOther and fails below, so the two branches that use
    // the record never meet a null one.
    const uint64_t type = record ? record->achievementType() : SocialGamingAchievement::kTypeOther;
    if (type == SocialGamingAchievement::kTypeDefault) {
        SocialGamingBackendGameService::writeLog(
            mEnableDebugLogs, FrameworkWrapper::kLogDebug,
            "SocialGamingBackendGameCenter(" + moduleId + "): GKAchievement reportAchievements\n    Achievement ID: " +
                achievementId + "\n    Gamecenter Achievement ID: " + record->remoteIdentifier() + "\n");
        report(record, 100.0f, steps);
    } else if (type == SocialGamingAchievement::kTypeIncremental) {
        // The casts keep the fraction: 3 of 10 steps gives 30 percent, where an integer division
        // would give 0. The divisor is at least 1 from the constructor.
        const float reported =
            static_cast<float>(steps) / static_cast<float>(record->totalProgress()) * 100.0f;
        // Progress does not go backwards unless forced: with 30 percent on record, 2 of 10 steps
        // gives 20 and is answered as submitted without being sent. With 12 of 10 steps the
        // comparison uses 120, while the service is sent 100 and the record later gets 12.
        if (reported > record->getPercentageProgress() || forceSend) {
            SocialGamingBackendGameService::writeLog(
                mEnableDebugLogs, FrameworkWrapper::kLogDebug,
                "SocialGamingBackendGameCenter(" + moduleId +
                    "): GKAchievement reportAchievements\n    Achievement ID: " + achievementId +
                    "\n    Gamecenter Achievement ID: " + record->remoteIdentifier() +
                    "\n    Num Steps: " + std::to_string(steps) + "\n");
            // The service takes no more than a whole achievement.
            report(record, std::min(reported, 100.0f), steps);
        } else {
            Platform::fireOnAchievementSubmitted(moduleId, achievementId);
        }
    } else {
        Platform::fireOnFailedToSubmitAchievement(moduleId, achievementId);
    }
}

void AchievementHelper::report(const std::shared_ptr<SocialGamingAchievement>& record, float percent, int32_t steps) {
    const std::string gameId = record->localIdentifier();
    // Prefers the identifier the service itself gave during the load. An achievement it did not
    // list then is entered here under its configured remote identifier.
    auto stored = mGameCenterAchievements.find(gameId);
    if (stored == mGameCenterAchievements.end()) {
        stored = mGameCenterAchievements.emplace(gameId, record->remoteIdentifier()).first;
    }
    const std::string moduleId = mBackend.moduleIdentifier();
    const bool debugLogs = mEnableDebugLogs;
    // The answer may come after the helper is destroyed, so the callback holds copies and a weak
    // pointer instead of this. The shared record stays valid through its own reference.
    std::weak_ptr<int> alive = mAlive;
    mBackend.service().reportAchievement(
        stored->second, percent, [alive, record, gameId, moduleId, steps, debugLogs](const std::string& error) {
            if (alive.expired()) {
                return;
            }
            if (!error.empty()) {
                SocialGamingBackendGameService::writeLog(
                    debugLogs, FrameworkWrapper::kLogError,
                    "SocialGamingBackendGameCenter(" + moduleId +
                        "): setAchievementProgress:\n    Error submitting achievement: " + error + "\n");
                Platform::fireOnFailedToSubmitAchievement(moduleId, gameId);
                return;
            }
            // The submitted event precedes the unlocked event, and the record is updated between
            // them. After an error the record is left as it was, so the same steps can be sent
            // again.
            Platform::fireOnAchievementSubmitted(moduleId, gameId);
            record->setCurrentProgress(steps);
            // A default achievement is complete with any accepted report, so a forced repeat fires
            // the unlocked event again. An incremental one fires it only when the steps reach the
            // total and the record was still locked.
            if (record->achievementType() == SocialGamingAchievement::kTypeDefault) {
                record->setIsUnlocked(true);
                Platform::fireOnAchievementUnlocked(moduleId, gameId);
            } else if (steps >= record->totalProgress() && !record->isUnlocked()) {
                record->setIsUnlocked(true);
                Platform::fireOnAchievementUnlocked(moduleId, gameId);
            }
        });
}

void AchievementHelper::showAchievements() {
    const std::string moduleId = mBackend.moduleIdentifier();
    LocalGameService::View view;
    view.achievements = true;
    for (const auto& record : mAchievementCache) {
        view.achievementIds.push_back(record->remoteIdentifier());
    }
    // A view that cannot be presented is answered with the closed event at once, so a game waiting
    // for the close is not left hanging. The callback holds only the module identifier and does
    // not need the helper to live on.
    if (!mBackend.service().presentView(view, [moduleId]() { Platform::fireOnSocialGamingUIClosed(moduleId); })) {
        Platform::fireOnSocialGamingUIClosed(moduleId);
    }
}

void AchievementHelper::requestAchievementCache() {
    // Set before the call: if the service failed inside it, onCacheLoaded would reset the flag,
    // and setting it afterwards would block each later load.
    mAchievementCacheRequested = true;
    std::weak_ptr<int> alive = mAlive;
    mBackend.service().loadAchievements(
        [this, alive](const std::vector<LocalGameService::Achievement>& loaded, const std::string& error) {
            if (!alive.expired()) {
                onCacheLoaded(loaded, error);
            }
        });
}

void AchievementHelper::onCacheLoaded(const std::vector<LocalGameService::Achievement>& loaded,
                                      const std::string& error) {
    const std::string moduleId = mBackend.moduleIdentifier();
    std::string text = "SocialGamingBackendGameCenter(" + moduleId + "): requestAchievementCache:\n    Error: " +
                       (error.empty() ? std::string("(null)") : error) + "\n    Thread: " +
                       FrameworkWrapper::getThreadInfo();
    if (!error.empty()) {
        // Waiting calls fail instead of waiting for ever, and the next call loads again.
        mAchievementCacheRequested = false;
        // The queue is moved out first, because a listener of the failure event may make a new
        // progress call, which would otherwise change the vector during the loop.
        std::vector<CachedAchievementCall> failed;
        failed.swap(mPendingSetAchievementProgressCalls);
        for (const CachedAchievementCall& call : failed) {
            Platform::fireOnFailedToSubmitAchievement(moduleId, call.mAchievementId);
        }
        if (mHasPendingRequestAchievementCall) {
            mHasPendingRequestAchievementCall = false;
            Platform::fireOnFailedToReceiveAchievements(moduleId);
        }
        if (mEnableDebugLogs) {
            SocialGamingBackendGameService::writeText(FrameworkWrapper::kLogDebug, text);
        }
        return;
    }
    text += "\n    AchievementCount " + std::to_string(loaded.size());
    for (const LocalGameService::Achievement& stored : loaded) {
        // The service may know achievements that the table lacks; they are logged and passed over.
        // Records it does not list keep the state they had.
        const std::shared_ptr<SocialGamingAchievement> record = getAchievementFromRemoteId(stored.identifier);
        if (!record) {
            SocialGamingBackendGameService::writeText(FrameworkWrapper::kLogWarning,
                                                      "No achievement matches the remote id: " + stored.identifier);
            continue;
        }
        mGameCenterAchievements[record->localIdentifier()] = stored.identifier;
        record->setIsUnlocked(stored.completed);
        if (record->achievementType() == SocialGamingAchievement::kTypeIncremental) {
            record->setPercentage(static_cast<float>(stored.percentComplete));
            text += "\n    Incremental Achievement: " + stored.identifier +
                    "\n      Achievement Identifier: " + record->localIdentifier() + "\n      Progress: " +
                    std::to_string(record->currentProgress()) + "/" + std::to_string(record->totalProgress());
        } else {
            // A default achievement has no partial progress, so its count is simply 1 when
            // completed and 0 otherwise.
            record->setCurrentProgress(stored.completed ? 1 : 0);
            text += "\n    Standard Achievement: " + stored.identifier +
                    "\n      Achievement Identifier: " + record->localIdentifier();
        }
    }
    // Must be set before the waiting calls run: requestAchievements below would otherwise only
    // note itself as waiting again, and progress calls made by listeners would go back into the
    // queue.
    mAchievementCacheLoaded = true;
    std::vector<CachedAchievementCall> pending;
    pending.swap(mPendingSetAchievementProgressCalls);
    for (const CachedAchievementCall& call : pending) {
        applyProgress(call.mAchievementId, call.mSteps, call.mForceSend);
    }
    if (mHasPendingRequestAchievementCall) {
        requestAchievements();
    }
    mHasPendingRequestAchievementCall = false;
    if (mEnableDebugLogs) {
        SocialGamingBackendGameService::writeText(FrameworkWrapper::kLogDebug, text);
    }
}

std::shared_ptr<SocialGamingAchievement> AchievementHelper::getAchievementFromLocalId(const std::string& achievementId) const {
    auto found = mAchievementMappings.find(achievementId);
    return found == mAchievementMappings.end() ? nullptr : found->second;
}

// Searches the records in table order, as the map is keyed by the game's identifiers. If two
// entries share a remote identifier, the first one is found.
std::shared_ptr<SocialGamingAchievement> AchievementHelper::getAchievementFromRemoteId(const std::string& remoteId) const {
    for (const auto& record : mAchievementCache) {
        if (record->remoteIdentifier() == remoteId) {
            return record;
        }
    }
    return nullptr;
}

// The records themselves stay, since the table is read only in the constructor; just their state
// is cleared. With both load flags down, the next request or progress call loads again.
void AchievementHelper::clearAcheivementCache() {
    mAchievementCacheLoaded = false;
    mAchievementCacheRequested = false;
    mHasPendingRequestAchievementCall = false;
    for (const auto& record : mAchievementCache) {
        record->clear();
    }
    mPendingSetAchievementProgressCalls.clear();
}

} // namespace mvinternal
