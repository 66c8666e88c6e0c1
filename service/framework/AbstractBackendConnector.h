#pragma once

// The library-side object of one module (a named instance of a backend) of a service manager. A bridge
// connector creates and starts a backend object of this platform through the class operations of the
// service's platform class; other connectors do their work themselves. Main thread only.

#include "service/framework/ConnectorBridge.h"
#include "service/platform/FrameworkWrapper.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace mvinternal {

template <class Manager> class AbstractBackendConnector {
public:
    // Connectors by bridge kind that exist now, per manager type. Only the native count steers anything:
    // the first bridge connector configures the platform class.
    static inline int32_t sConnectorCountNative = 0;
    static inline int32_t sConnectorCountForeign = 0;
    static inline int32_t sConnectorCountManaged = 0;

    // A connector without a platform side.
    AbstractBackendConnector(std::string moduleId, std::string backendType)
        : mModuleId(std::move(moduleId)), mBackendType(std::move(backendType)) {}

    AbstractBackendConnector(std::string moduleId, std::string backendType, std::string platformClassName,
                             ConnectorBridge bridge)
        : mModuleId(std::move(moduleId)), mBackendType(std::move(backendType)),
          mPlatformClassName(std::move(platformClassName)), mBridge(std::move(bridge)) {
        if (mBridge.kind == ConnectorBridge::kKindNative && sConnectorCountNative == 0 && mBridge.configure) {
            mBridge.configure(Manager::sharedInstance()->getReceiverId());
        }
        if (int32_t* count = counterOfKind()) {
            ++*count;
        }
    }

    virtual ~AbstractBackendConnector() {
        if (mBridge.kind == ConnectorBridge::kKindNative && mBridge.disposeModule) {
            mBridge.disposeModule(mModuleId);
        }
        if (int32_t* count = counterOfKind()) {
            --*count;
        }
    }

    AbstractBackendConnector(const AbstractBackendConnector&) = delete;
    AbstractBackendConnector& operator=(const AbstractBackendConnector&) = delete;

    // Creates the platform backend from the module's items; false makes the manager serve the module with
    // its dummy instead. A connector without a platform side is ready at once.
    virtual bool init() {
        if (mBridge.kind != ConnectorBridge::kKindNative || !mBridge.createModule) {
            return true;
        }
        FrameworkWrapper::beginModuleConfiguration();
        for (const auto& item : Manager::sharedInstance()->getModuleItems(mModuleId)) {
            FrameworkWrapper::addModuleConfigurationValue(item.first.c_str(), item.second.c_str());
        }
        return mBridge.createModule(mModuleId, mPlatformClassName);
    }

    // Starts the platform backend once every module of the manager is prepared.
    virtual void initModule() {
        if (mBridge.kind == ConnectorBridge::kKindNative && mBridge.initModule) {
            mBridge.initModule(mModuleId);
        }
    }

    const std::string& getModuleId() const { return mModuleId; }
    // The name of the backend type that made the connector ("dummy" for the fallback).
    const std::string& getBackendType() const { return mBackendType; }
    // Empty without a platform side.
    const std::string& getPlatformClassName() const { return mPlatformClassName; }
    int32_t getBridgeKind() const { return mBridge.kind; }

private:
    int32_t* counterOfKind() const {
        switch (mBridge.kind) {
        case ConnectorBridge::kKindForeign:
            return &sConnectorCountForeign;
        case ConnectorBridge::kKindNative:
            return &sConnectorCountNative;
        case ConnectorBridge::kKindManaged:
            return &sConnectorCountManaged;
        default:
            return nullptr;
        }
    }

    std::string mModuleId;
    std::string mBackendType;
    std::string mPlatformClassName;
    ConnectorBridge mBridge;
};

} // namespace mvinternal
