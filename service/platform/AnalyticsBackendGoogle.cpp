/*
 * Turns analytics calls into hits on a tracker and measures how long timed events last. A
 * registered factory builds the backend and refuses it when no identifier is configured; setup()
 * then makes the tracker, and until that happens, or after dispose(), calls are still logged for
 * debugging but produce no hit. Two maps hold the open timed events under the same key, one with
 * the start second and one with the optional action and label, and ending an event clears its
 * entry from both.
 */
#include "service/platform/AnalyticsBackendGoogle.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformClasses.h"

#include <chrono>
#include <utility>
#include <vector>

namespace mvinternal {

const char* const AnalyticsBackendGoogle::kClassName = "AnalyticsBackendGoogle";
const char* const AnalyticsBackendGoogle::kApplicationIdentifierKey = "google.application.identifier";

namespace {

// Held inside a function so that it exists on first use, whatever the order in which static
// objects are initialised. An empty function means the system clock.
AnalyticsBackendGoogle::Clock& clock() {
    static AnalyticsBackendGoogle::Clock installed;
    return installed;
}

} // namespace

void AnalyticsBackendGoogle::setClock(Clock clock) {
    // Qualified because the parameter hides the function of the same name.
    mvinternal::clock() = std::move(clock);
}

int64_t AnalyticsBackendGoogle::now() {
    if (clock()) {
        return clock()();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void AnalyticsBackendGoogle::registerClass() {
    // The lambda converts the result to the base pointer the registry takes; a null from create()
    // stays null.
    PlatformClasses::registerClass(kClassName, [](const std::string& moduleId, const PlatformBackendData& data) {
        return std::shared_ptr<PlatformBackend>(create(moduleId, data));
    });
}

std::shared_ptr<AnalyticsBackendGoogle> AnalyticsBackendGoogle::create(const std::string& moduleId,
                                                                       const PlatformBackendData& data) {
    auto backend = std::make_shared<AnalyticsBackendGoogle>(moduleId, data);
    // The constructor reads the identifier from the data, so the check comes after construction,
    // and a refused backend is released on return.
    if (backend->mApplicationIdentifier.empty()) {
        // Whatever the debug switch says.
        FrameworkWrapper::logError(std::string(kClassName) + "(" + moduleId +
                                   "): ctor()\n    ERROR initializing the plugin\n    Missing application "
                                   "identifier, use " +
                                   kApplicationIdentifierKey + " to set a valid identifier");
        return nullptr;
    }
    return backend;
}

AnalyticsBackendGoogle::AnalyticsBackendGoogle(const std::string& moduleId, const PlatformBackendData& data)
    : AnalyticsBackend(kClassName, moduleId, data, "google"),
      mApplicationIdentifier(FrameworkWrapper::getStringProperty(kApplicationIdentifierKey, data)) {}

void AnalyticsBackendGoogle::setup() {
    mTracker = std::make_unique<AnalyticsTracker>(FrameworkWrapper::getExternalStorageDirectory());
    // The tracking id is an account setting, which is never logged.
    logDebug("init()", {"Application Identifier: (account setting)", "SDK Version: " + AnalyticsTracker::getVersion()});
}

void AnalyticsBackendGoogle::dispose() {
    logDebug("dispose()", {"Application Identifier: (account setting)"});
    // The keys are copied first because endTimedEvent() erases from the map, which would
    // invalidate the iterator of a loop over it.
    std::vector<std::string> open;
    for (const auto& entry : mTimedEventDictionary) {
        open.push_back(entry.first);
    }
    // Must come before the tracker is reset, or the closing timing hits would be dropped.
    for (const std::string& key : open) {
        endTimedEvent(key);
    }
    mApplicationIdentifier.clear();
    mTimedEventDictionary.clear();
    mTimedEventParametersDictionary.clear();
    mTracker.reset();
}

void AnalyticsBackendGoogle::logEvent(const std::string& name) {
    logDebug("logEvent()", {"Event Name: " + name});
    // A plain event has no category of its own, so its name serves as both category and action,
    // with no label and the value 0.
    sendEvent(name, name, std::nullopt, 0);
}

void AnalyticsBackendGoogle::logEvent(const std::string& name, int value) {
    logDebug("logEvent()", {"Event Name: " + name, "Event Value: " + std::to_string(value)});
    sendEvent(name, name, std::nullopt, value);
}

void AnalyticsBackendGoogle::logEventWithParameters(const std::string& category, const std::string& action,
                                                    const std::string& label) {
    logDebug("logEventWithParameters()", {"Category: " + category, "Action: " + action, "Label: " + label});
    sendEvent(category, action, label, 0);
}

void AnalyticsBackendGoogle::logEventWithParameters(const std::string& category, const std::string& action,
                                                    const std::string& label, int value) {
    // No debug message here: sendEvent() logs under this very name, value included.
    sendEvent(category, action, label, value);
}

// A missing label reads "(null)" in the debug message only; the tracker receives it as absent,
// which differs from an empty label.
void AnalyticsBackendGoogle::sendEvent(const std::string& category, const std::string& action,
                                       const std::optional<std::string>& label, int value) {
    logDebug("logEventWithParameters()", {"Category: " + category, "Action: " + action,
                                          "Label: " + label.value_or("(null)"), "Value: " + std::to_string(value)});
    if (mTracker) {
        mTracker->sendEvent(category, action, label, value);
    }
}

void AnalyticsBackendGoogle::logTimedEvent(const std::string& name) {
    logDebug("logTimedEvent()", {"Event Name: " + name});
    // Starting a key that is already open overwrites its start, so the time counts from the latest
    // call.
    mTimedEventDictionary[name] = now();
}

void AnalyticsBackendGoogle::logTimedEventWithParameters(const std::string& category, const std::string& action,
                                                         const std::string& label) {
    logDebug("logTimedEventWithParameters()", {"Category: " + category, "Action: " + action, "Label: " + label});
    // The category alone is the key. Two events of one category with different actions cannot be
    // open together: the second replaces the start, action and label of the first.
    mTimedEventDictionary[category] = now();
    mTimedEventParametersDictionary[category] = EventData(action, label);
}

void AnalyticsBackendGoogle::endTimedEvent(const std::string& name) {
    auto start = mTimedEventDictionary.find(name);
    if (start == mTimedEventDictionary.end()) {
        // Measured from 1970 its time would be nonsense.
        logDebug("endTimedEvent()", {"Event Name: " + name, "Not started: nothing is sent"});
        mTimedEventParametersDictionary.erase(name);
        return;
    }
    logDebug("endTimedEvent()", {"Event Name: " + name});
    // Both times are whole seconds, so a start at 100 and an end at 107 give 7.0, and an event
    // that begins and ends within one second gives 0.
    const double interval = static_cast<double>(now() - start->second);
    auto parameters = mTimedEventParametersDictionary.find(name);
    if (mTracker) {
        if (parameters != mTimedEventParametersDictionary.end()) {
            // The stored action becomes the name of the timing; an event started without
            // parameters uses its own key for both category and name.
            mTracker->sendTiming(name, interval, parameters->second.eventAction(), parameters->second.eventLabel());
        } else {
            mTracker->sendTiming(name, interval, name, std::nullopt);
        }
    }
    // Erased only after the hit is sent, since the start and the parameters are read through these
    // iterators. The event is closed even when there is no tracker.
    mTimedEventDictionary.erase(start);
    if (parameters != mTimedEventParametersDictionary.end()) {
        mTimedEventParametersDictionary.erase(parameters);
    }
}

void AnalyticsBackendGoogle::enterView(const std::string& name) {
    logDebug("enterView()", {"View Name: " + name});
    if (!mTracker) {
        return;
    }
    // The name is set for this one hit and cleared again, so that no later screen view can inherit
    // it.
    mTracker->setScreenName(name);
    mTracker->sendScreenView();
    mTracker->setScreenName(std::nullopt);
}

} // namespace mvinternal
