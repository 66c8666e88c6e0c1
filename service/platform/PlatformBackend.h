#pragma once

// A backend object of the platform side: created by class name (PlatformClasses) with its module
// identifier and backend data, started with setup and ended with dispose, both run on the platform's main
// queue by the service's platform class. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// A module's configuration items as its backend receives them.
using PlatformBackendData = std::map<std::string, std::string>;
// A platform data object: shared, never changed once made; null stands for none.
using PlatformData = std::shared_ptr<const std::vector<unsigned char>>;

class PlatformBackend {
public:
    // The log name heads the backend's debug lines; the debug switch is the item debugKeyPrefix +
    // ".debug.logs" of the data, read as a platform boolean.
    PlatformBackend(std::string logName, std::string moduleId, const PlatformBackendData& data,
                    const std::string& debugKeyPrefix);
    virtual ~PlatformBackend() = default;

    PlatformBackend(const PlatformBackend&) = delete;
    PlatformBackend& operator=(const PlatformBackend&) = delete;

    // With debug logs on, each writes its "name(module): init()" or "...: dispose()" head; a backend that
    // overrides them calls them first.
    virtual void setup();
    virtual void dispose();

    const std::string& getModuleIdentifier() const { return mModuleId; }
    const std::string& getLogName() const { return mLogName; }
    bool isDebugLogging() const { return mDebugLogging; }

protected:
    // One debug message, only with debug logs on: the head "name(module): " + event, each detail on a line
    // of its own indented by four blanks, then the thread line.
    void logDebug(const std::string& event, const std::vector<std::string>& details = {}) const;
    // Where logDebug's messages go: the native log at debug level.
    virtual void writeDebugMessage(const std::string& text) const;
    // What a backend logs whatever its debug switch says when a required item is missing; its factory then
    // returns no object.
    void logCreationError(const std::string& missingKey) const;

private:
    std::string mLogName;
    std::string mModuleId;
    bool mDebugLogging;
};

} // namespace mvinternal
