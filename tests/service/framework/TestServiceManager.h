#pragma once

// A service of the manager framework made only for tests: a manager with no configuration of its own, a
// connector that writes when it is made and prepared (and can be told to fail), and a delegate with one
// answer (code 0, an integer argument).

#include "service/framework/AbstractBackendConnector.h"
#include "service/framework/AbstractManager.h"
#include "service/framework/StringConversion.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class TestServiceDelegate {
public:
    virtual ~TestServiceDelegate() = default;
    virtual void onAnswer(const std::string& moduleId, int32_t value) = 0;
};

class TestServiceManager;

class TestConnector : public mvinternal::AbstractBackendConnector<TestServiceManager> {
public:
    TestConnector(const std::string& moduleId, const std::string& backendType, bool initSucceeds = true)
        : AbstractBackendConnector(moduleId, backendType), mInitSucceeds(initSucceeds) {
        log().push_back("made " + moduleId);
    }
    TestConnector(const std::string& moduleId, const std::string& backendType, const std::string& platformClassName,
                  const mvinternal::ConnectorBridge& bridge)
        : AbstractBackendConnector(moduleId, backendType, platformClassName, bridge) {
        log().push_back("made " + moduleId);
    }

    bool init() override {
        log().push_back("init " + getModuleId());
        return AbstractBackendConnector::init() && mInitSucceeds;
    }

    // What every test connector did, in order; tests clear it.
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }

private:
    bool mInitSucceeds = true;
};

class TestServiceManager : public mvinternal::AbstractManager<TestServiceManager, TestConnector, TestServiceDelegate> {
public:
    TestServiceManager() : AbstractManager("TestServiceManager") {}

    using AbstractManager::onNativeMessage;
    void onNativeMessage(int32_t code, const std::string& moduleId,
                         const std::vector<std::string>& arguments) override {
        if (code == 0) {
            const int32_t value = mvinternal::integerArgument(arguments, 0);
            notifyDelegates(moduleId, [&](TestServiceDelegate* delegate) { delegate->onAnswer(moduleId, value); });
        }
    }

protected:
    TestConnector* createDefaultModule(const std::string& moduleId) override {
        return new TestConnector(moduleId, "dummy");
    }
};

} // namespace kmtest
