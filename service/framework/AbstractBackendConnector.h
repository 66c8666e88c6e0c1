#pragma once

// Holds only what its callers need so far: the library-side object of one module (a named instance of a
// backend) of a service manager. Main thread only.

#include <string>
#include <utility>

namespace mvinternal {

template <class Manager> class AbstractBackendConnector {
public:
    AbstractBackendConnector(std::string moduleId, std::string backendType)
        : mModuleId(std::move(moduleId)), mBackendType(std::move(backendType)) {}
    virtual ~AbstractBackendConnector() = default;

    AbstractBackendConnector(const AbstractBackendConnector&) = delete;
    AbstractBackendConnector& operator=(const AbstractBackendConnector&) = delete;

    // Prepares the backend; false makes the manager serve the module with its dummy instead.
    virtual bool init() { return true; }
    // Starts the backend once every module of the manager is prepared.
    virtual void initModule() {}

    const std::string& getModuleId() const { return mModuleId; }
    // The name of the backend type that made the connector ("dummy" for the fallback).
    const std::string& getBackendType() const { return mBackendType; }

private:
    std::string mModuleId;
    std::string mBackendType;
};

} // namespace mvinternal
