/*
 * Spreads dialog requests over other modules of the manager by weight. init builds a shuffled ring
 * from the module's items and registers this object as delegate of the members it keeps.
 * checkShowDialog walks the ring and leaves its choice in mCurrentModule, which requestDialog and
 * sendDialogButtonPressed then use. A member's press comes back through onDialogButtonPressed and
 * goes out under this module's own id.
 */
#include "service/dialog/DialogBackendMetaConfig.h"

#include "service/bridge/NativeMessageHandler.h"
#include "service/dialog/DialogManager.h"
#include "service/platform/FrameworkWrapper.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace mvinternal {

DialogBackendMetaConfig::DialogBackendMetaConfig(const std::string& moduleId, const std::string& backendType)
    : DialogConnector(moduleId, backendType) {}

DialogBackendMetaConfig::~DialogBackendMetaConfig() {
    // The manager may be going itself: then it drops its delegate lists on its own.
    if (mvutil::DialogManager* manager = mvutil::DialogManager::peekSharedInstance()) {
        for (const std::string& subModule : mSubModules) {
            manager->removeDelegate(this, subModule);
        }
    }
}

bool DialogBackendMetaConfig::init() {
    mvutil::DialogManager* manager = mvutil::DialogManager::sharedInstance();
    const std::map<std::string, std::string> items = manager->getModuleItems(getModuleId());
    std::vector<std::pair<std::string, int32_t>> weighted;
    for (int index = 0;; ++index) {
        // The first missing or empty number ends the list: with only backend.0 and backend.2 set,
        // backend.2 is not read.
        const std::string subModule = FrameworkWrapper::getStringProperty("backend." + std::to_string(index), items);
        if (subModule.empty()) {
            break;
        }
        if (manager->getModuleBackend(subModule) == "dummy") {
            continue;
        }
        mSubModules.push_back(subModule);
        weighted.emplace_back(subModule, FrameworkWrapper::getIntegerProperty(subModule + ".weight", items, 0));
        manager->addDelegate(this, subModule);
    }
    for (const auto& entry : weighted) {
        // Weights 3 and 1 give four entries, three of them the first module; a zero or negative
        // weight adds none, though that member stays registered as a source of presses.
        for (int32_t copy = 0; copy < entry.second; ++copy) {
            mRing.push_back(entry.first);
        }
    }
    mCursor = 0;
    if (mRing.empty()) {
        return false;
    }
    // Unseeded on purpose: the shuffle only spreads the members, it needs no secrecy.
    static std::default_random_engine generator;
    std::shuffle(mRing.begin(), mRing.end(), generator);
    mCurrentModule = mRing.front();
    const std::set<std::string> different(mRing.begin(), mRing.end());
    mAttemptLimit = std::min<uint64_t>(different.size(), 2);
    return true;
}

// Even a failed check moves the cursor and mCurrentModule, so the next one starts further along
// the ring.
bool DialogBackendMetaConfig::checkShowDialog(int dialogType) {
    if (mRing.empty()) {
        return false;
    }
    std::vector<std::string> tried;
    for (uint64_t attempt = 0; attempt < mAttemptLimit; ++attempt) {
        std::string candidate;
        // Bounded by the ring: an untried member is always in it while attempts remain.
        for (size_t step = 0; step < mRing.size(); ++step) {
            candidate = mRing[mCursor];
            mCursor = (mCursor + 1) % mRing.size();
            // Repeats of a refused member are skipped: in the ring A, A, B from cursor 0, a
            // refused A leads to B and the cursor wraps to 0.
            if (std::find(tried.begin(), tried.end(), candidate) == tried.end()) {
                break;
            }
        }
        mCurrentModule = candidate;
        if (mvutil::DialogManager::sharedInstance()->checkShowDialog(dialogType, mCurrentModule)) {
            return true;
        }
        tried.push_back(candidate);
    }
    return false;
}

bool DialogBackendMetaConfig::requestDialog(int dialogType) {
    // The check has already applied the caller's type to the chosen member, so the request goes
    // out as type 2, which shows regardless of the schedule.
    return checkShowDialog(dialogType) && mvutil::DialogManager::sharedInstance()->requestDialog(2, mCurrentModule);
}

void DialogBackendMetaConfig::sendDialogButtonPressed(int button) {
    mvutil::DialogManager::sharedInstance()->sendDialogButtonPressed(button, mCurrentModule);
}

void DialogBackendMetaConfig::onDialogButtonPressed(const std::string& /*moduleId*/, int button) {
    NativeMessageHandler::fireNativeCallback(mvutil::DialogManager::sharedInstance()->getReceiverId(), 0,
                                             getModuleId(), {std::to_string(button)}, 0, nullptr);
}

} // namespace mvinternal
