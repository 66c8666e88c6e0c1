/*
 * Serves interstitials, with or without a reward, from one zone of the shared VideoAdClient per
 * module. Creating a backend enters it in a process-wide table by zone, the first setup configures
 * the client with the zones listed so far, and the client's answer finds the backends again
 * through that table. From then on a request stores one ad in mInterstitial, showing takes it out,
 * and the callbacks of ad and zone are passed on to InterstitialManagerPlatform. Configuration
 * happens once, so backends have to be created before the first setup for their zones to be part
 * of it.
 */
#include "service/platform/InterstitialBackendAdColony.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/InterstitialManagerPlatform.h"
#include "service/platform/PlatformClasses.h"

#include <algorithm>
#include <map>
#include <vector>

namespace mvinternal {

namespace {

const char* const kApplicationIdKey = "adcolony.application.identifier";
const char* const kZoneIdKey = "adcolony.zone.identifier";

// What the client knows for the whole process.
struct ProcessState {
    // The pointers own nothing. A backend has to take its entry out before it is destroyed, which
    // forgetZone does from dispose and from the destructor.
    std::map<std::string, InterstitialBackendAdColony*> zoneTable;
    std::vector<std::string> zoneList;
    // Stays set when the module that brought it is disposed of, so later modules are still
    // measured against it.
    std::string applicationId;
    bool configured = false;
};

// Never destroyed: backends released at program exit still leave it.
ProcessState& processState() {
    static auto* state = new ProcessState();
    return *state;
}

const char* yesNo(bool value) {
    return value ? "YES" : "NO";
}

} // namespace

const char* const InterstitialBackendAdColony::kClassName = "InterstitialBackendAdColony";

void InterstitialBackendAdColony::registerClass() {
    PlatformClasses::registerClass(kClassName, &InterstitialBackendAdColony::create);
}

// Assigns a fresh state into the same object, so references from processState() stay valid. The
// next setup configures the client again.
void InterstitialBackendAdColony::resetProcessState() {
    processState() = ProcessState();
}

InterstitialBackendAdColony::InterstitialBackendAdColony(const std::string& moduleId,
                                                         const PlatformBackendData& data)
    : AbstractInterstitialBackend(kClassName, moduleId, data, "adcolony"),
      mApplicationId(FrameworkWrapper::getStringProperty(kApplicationIdKey, data)),
      mZoneId(FrameworkWrapper::getStringProperty(kZoneIdKey, data)),
      mUseRewarded(FrameworkWrapper::getBooleanProperty("adcolony.use.rewarded.interstitial", data, false)) {
    // The base class's own timeout is the default, so a module without this property keeps it.
    setRequestTimeout(
        FrameworkWrapper::getFloatProperty("adcolony.request.timeout", data, getRequestTimeout()));
}

InterstitialBackendAdColony::~InterstitialBackendAdColony() {
    // Does nothing after a dispose, because the zone's entry is gone by then.
    forgetZone();
}

std::shared_ptr<InterstitialBackendAdColony>
InterstitialBackendAdColony::create(const std::string& moduleId, const PlatformBackendData& data) {
    // The backend is built before its identifiers are checked, since the constructor reads them. A
    // rejected one is destroyed on return; its forgetZone leaves the table alone, as the entry, if
    // there is one, belongs to another backend.
    auto backend = std::make_shared<InterstitialBackendAdColony>(moduleId, data);
    ProcessState& process = processState();
    // The first identifier that is not empty wins, even if its module is then rejected for lacking
    // a zone.
    if (process.applicationId.empty()) {
        process.applicationId = backend->mApplicationId;
    }
    // Also true when both identifiers are empty, which is why the condition below tests for an
    // empty one separately.
    const bool sameApplication = backend->mApplicationId == process.applicationId;
    if (!backend->mZoneId.empty() && !process.applicationId.empty() && sameApplication) {
        process.zoneTable[backend->mZoneId] = backend.get();
        process.zoneList.push_back(backend->mZoneId);
        return backend;
    }
    std::string text =
        std::string(kClassName) + "(" + moduleId + "): ctor()\n    ERROR initializing the plugin";
    // A later module without an identifier gets the second message instead, because the process
    // already has one and the two differ.
    if (process.applicationId.empty()) {
        text += std::string("\n    Missing application identifier, use ") + kApplicationIdKey +
                " to set a valid identifier";
    } else if (!sameApplication) {
        text +=
            "\n    Invalid application identifier, AdColony supports only on application identifier per app. "
            "The identifier has already been initialized with " +
            process.applicationId + ". This module tried to set " + backend->mApplicationId;
    }
    if (backend->mZoneId.empty()) {
        text +=
            std::string("\n    Missing zone identifier, use ") + kZoneIdKey + " to set a valid identifier";
    }
    FrameworkWrapper::logError(text);
    return nullptr;
}

void InterstitialBackendAdColony::setup() {
    ProcessState& process = processState();
    if (!process.configured) {
        // Set before the call, so a setup reached from inside configure would not configure a
        // second time.
        process.configured = true;
        // Looked up when the client answers: a zone's backend may be gone by then.
        VideoAdClient::shared().configure(process.applicationId, process.zoneList,
                                          [](const std::vector<std::shared_ptr<VideoAdClient::Zone>>& zones) {
                                              for (const std::shared_ptr<VideoAdClient::Zone>& zone : zones) {
                                                  if (!zone) {
                                                      continue;
                                                  }
                                                  auto found =
                                                      processState().zoneTable.find(zone->identifier);
                                                  if (found != processState().zoneTable.end()) {
                                                      InterstitialBackendAdColony* backend = found->second;
                                                      // The zone is stored before completion is reported,
                                                      // so the reward amount is known to whatever the base
                                                      // class does next.
                                                      backend->setZone(zone);
                                                      backend->onInitalizationCompleted();
                                                  }
                                              }
                                          });
    }
    logDebug("init()", {"ApplicationID: " + process.applicationId, "ZoneID: " + mZoneId,
                        std::string("Rewarded: ") + yesNo(mUseRewarded),
                        "SDK Version: " + VideoAdClient::shared().getVersion()});
}

void InterstitialBackendAdColony::dispose() {
    logDebug("dispose()");
    forgetZone();
}

void InterstitialBackendAdColony::forgetZone() {
    ProcessState& process = processState();
    auto found = process.zoneTable.find(mZoneId);
    // A later backend with the same zone replaces the table entry. If A and then B were created
    // for one zone, destroying A must leave B's entry in place, or the client's answer would no
    // longer reach B.
    if (found == process.zoneTable.end() || found->second != this) {
        return;
    }
    process.zoneTable.erase(found);
    auto listed = std::find(process.zoneList.begin(), process.zoneList.end(), mZoneId);
    if (listed != process.zoneList.end()) {
        process.zoneList.erase(listed);
    }
}

void InterstitialBackendAdColony::setZone(const std::shared_ptr<VideoAdClient::Zone>& zone) {
    // A null zone is stored too, which puts getInterstitialReward back to its unknown answer.
    mZone = zone;
    if (!zone) {
        return;
    }
    // A reward the client flags as not earned is not paid: the flag goes to the debug lines only.
    zone->rewardHandler = mGuard.wrap([this](bool success, const std::string& currencyName, int32_t amount) {
        logDebug("reward", {std::string("Success: ") + yesNo(success), "Name: " + currencyName,
                            "Amount: " + std::to_string(amount)});
        if (success) {
            InterstitialManagerPlatform::fireOnRewardedInterstitialFinished(getModuleIdentifier(), amount);
        }
    });
}

int64_t InterstitialBackendAdColony::doRequestInterstitial() {
    // An ad still held answers the request at once, without asking the client for another.
    // Otherwise the result comes later through onInterstitialReceived or onInterstitialFailed.
    if (mInterstitial) {
        return kAvailableNow;
    }
    VideoAdClient::shared().requestInterstitial(
        mZoneId, mGuard.wrap([this](const std::shared_ptr<VideoAdClient::Ad>& ad) {
            logDebug("request succeeded");
            // The client can report success without an ad; this counts as a failure with the same
            // code as a refused request.
            if (!ad) {
                onInterstitialFailed(1);
                return;
            }
            // A plain pointer, because a handler holding the shared pointer of its own ad would
            // keep that ad alive in a cycle. It serves for comparison and is not dereferenced.
            VideoAdClient::Ad* received = ad.get();
            ad->onOpened = mGuard.wrap([this] {
                logDebug("ad opened");
                InterstitialManagerPlatform::fireOnPresentInterstitial(getModuleIdentifier());
            });
            ad->onClosed = mGuard.wrap([this] {
                logDebug("ad closed");
                InterstitialManagerPlatform::fireOnInterstitialDismissed(getModuleIdentifier());
            });
            ad->onExpired = mGuard.wrap([this, received] {
                logDebug("ad expired");
                // The expired ad may have been shown or replaced in the meantime, so only the one
                // still held is dropped.
                if (mInterstitial.get() == received) {
                    mInterstitial.reset();
                }
            });
            // Stored after its handlers are set and before the base class is told, so
            // hasInterstitialReady() is already true at that moment.
            mInterstitial = ad;
            onInterstitialReceived();
        }),
        mGuard.wrap([this](const std::string& error) {
            logDebug("request failed", {"Error: " + error});
            onInterstitialFailed(1);
        }));
    return kAnswerLater;
}

bool InterstitialBackendAdColony::doShowInterstitial() {
    if (!mInterstitial) {
        return false;
    }
    // Taken out before showing, so readiness ends at once and the next request fetches a new ad.
    // The local pointer keeps the ad alive during the call; if show returns false, the ad is used
    // up all the same.
    const std::shared_ptr<VideoAdClient::Ad> ad = std::move(mInterstitial);
    mInterstitial.reset();
    return VideoAdClient::shared().show(ad);
}

int32_t InterstitialBackendAdColony::getInterstitialReward() {
    if (!mUseRewarded) {
        return 0;
    }
    // Three answers are possible: 0 when rewards are switched off, -1 when they are on but the
    // zone is not known yet, and otherwise the zone's own amount.
    return mZone ? mZone->rewardAmount : -1;
}

} // namespace mvinternal
