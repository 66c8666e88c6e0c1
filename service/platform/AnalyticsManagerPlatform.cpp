/*
 * Forwards static analytics calls, addressed by module id, to the backend registered for that
 * module. Each public method wraps its arguments in a closure and passes it to one helper, which
 * picks the "AnalyticsManager" service class and leaves the lookup and queueing to it. No state is
 * kept here.
 */
#include "service/platform/AnalyticsManagerPlatform.h"

#include "service/platform/AnalyticsBackend.h"
#include "service/platform/PlatformServiceClass.h"

#include <functional>

namespace mvinternal {

const char* const AnalyticsManagerPlatform::kClassName = "AnalyticsManager";

namespace {

// The single route to a backend: the closure receives it as an AnalyticsBackend, so callers need
// no knowledge of the concrete class.
void toBackend(const std::string& moduleId, std::function<void(AnalyticsBackend&)> call) {
    PlatformServiceClass::named(AnalyticsManagerPlatform::kClassName)
        .dispatchTo<AnalyticsBackend>(moduleId, std::move(call));
}

} // namespace

void AnalyticsManagerPlatform::logEvent(const std::string& moduleId, const std::string& name) {
    // Captured by copy, because the closure runs later from the queue, when the string behind the
    // caller's reference may be gone. The other methods copy their texts for the same reason.
    toBackend(moduleId, [name](AnalyticsBackend& backend) { backend.logEvent(name); });
}

void AnalyticsManagerPlatform::logEvent(const std::string& moduleId, const std::string& name, int value) {
    toBackend(moduleId, [name, value](AnalyticsBackend& backend) { backend.logEvent(name, value); });
}

void AnalyticsManagerPlatform::logEventWithParameters(const std::string& moduleId, const std::string& category,
                                                      const std::string& action, const std::string& label) {
    toBackend(moduleId, [category, action, label](AnalyticsBackend& backend) {
        backend.logEventWithParameters(category, action, label);
    });
}

void AnalyticsManagerPlatform::logEventWithParameters(const std::string& moduleId, const std::string& category,
                                                      const std::string& action, const std::string& label,
                                                      int value) {
    // Capturing the value selects the overload with a value; the method above reaches the one
    // without.
    toBackend(moduleId, [category, action, label, value](AnalyticsBackend& backend) {
        backend.logEventWithParameters(category, action, label, value);
    });
}

void AnalyticsManagerPlatform::logTimedEvent(const std::string& moduleId, const std::string& name) {
    // The backend reads its clock when the queued call runs, so a measured time spans the two
    // executions, not the two calls made here.
    toBackend(moduleId, [name](AnalyticsBackend& backend) { backend.logTimedEvent(name); });
}

void AnalyticsManagerPlatform::logTimedEventWithParameters(const std::string& moduleId,
                                                           const std::string& category, const std::string& action,
                                                           const std::string& label) {
    toBackend(moduleId, [category, action, label](AnalyticsBackend& backend) {
        backend.logTimedEventWithParameters(category, action, label);
    });
}

void AnalyticsManagerPlatform::endTimedEvent(const std::string& moduleId, const std::string& name) {
    toBackend(moduleId, [name](AnalyticsBackend& backend) { backend.endTimedEvent(name); });
}

void AnalyticsManagerPlatform::enterView(const std::string& moduleId, const std::string& name) {
    toBackend(moduleId, [name](AnalyticsBackend& backend) { backend.enterView(name); });
}

} // namespace mvinternal
