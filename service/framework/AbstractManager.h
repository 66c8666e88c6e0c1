#pragma once

// What every service manager shares: modules are declared and configured until initModules, which builds
// one connector per module (the service's dummy where a backend is missing or fails) and closes the
// configuration; requests go to a module's connector; the platform's answers arrive as native messages,
// which the concrete manager turns into calls on the delegates of the answering module. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/support/GNLog.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/bridge/NativeMessageReceiverInterface.h"
#include "service/core/Framework.h"
#include "service/core/GNSingleton.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

// Platform codes of module declarations: a declaration applies on every platform or on this one only.
constexpr int32_t kPlatformEvery = 9;
// The game's configuration is written for the iOS code, which this build answers to.
constexpr int32_t kPlatformThis = 2;

template <class Manager, class Connector, class Delegate>
class AbstractManager : public mvutil::GNSingleton<Manager, false>,
                        public gannet::GNObject,
                        public NativeMessageReceiverInterface {
public:
    // Makes a new connector for a module identifier and a backend type name.
    using ModuleFactory = std::function<Connector*(const std::string& moduleId, const std::string& backendType)>;

    // A backend type this service can build.
    class ModuleType {
    public:
        ModuleType(std::string backendType, ModuleFactory factory)
            : mBackendType(std::move(backendType)), mFactory(std::move(factory)) {}
        const std::string& getBackendType() const { return mBackendType; }
        Connector* create(const std::string& moduleId) const {
            return mFactory ? mFactory(moduleId, mBackendType) : nullptr;
        }

    private:
        std::string mBackendType;
        ModuleFactory mFactory;
    };

    // The manager name is the class name without namespace; an empty one never receives native messages.
    explicit AbstractManager(std::string managerName) : mManagerName(std::move(managerName)) {}

    ~AbstractManager() override {
        if (mReceiverId > 0) {
            NativeMessageHandler::unregisterReceiver(mReceiverId);
        }
        for (auto& entry : mDelegatesByModule) {
            releaseObjects(entry.second);
        }
        mDelegatesByModule.clear();
        releaseObjects(mDelegatesOfAllModules);
        mDelegatesOfAllModules.clear();
        for (auto& connector : mConnectors) {
            connector.second.reset();
        }
        mConnectors.clear();
    }

    // The backend types this service can build, by name.
    static std::map<std::string, ModuleType>& getModuleTypes() {
        static std::map<std::string, ModuleType> moduleTypes;
        return moduleTypes;
    }
    // The first registration of a name wins.
    static void addModuleType(const std::string& backendType, ModuleFactory factory) {
        getModuleTypes().emplace(backendType, ModuleType(backendType, std::move(factory)));
    }

    // Declares a module served by a backend type. A module declared before takes the new backend type and
    // loses its items. Ignored once initialised or for another platform.
    void addModule(const std::string& moduleId, const std::string& backendType, int32_t platform) {
        if (mInitialized || !appliesHere(platform)) {
            return;
        }
        mModules[moduleId] = backendType;
        mModuleItems[moduleId].clear();
    }

    // Sets one configuration item of a declared module.
    void setItemData(const std::string& moduleId, const std::string& key, const std::string& value,
                     int32_t platform) {
        if (mInitialized) {
            warnInitialized(key);
            return;
        }
        if (!appliesHere(platform)) {
            return;
        }
        auto items = mModuleItems.find(moduleId);
        if (items == mModuleItems.end()) {
            gannet::gnLogWarning("%s",
                                 ("Warning: no module has been configured for the identifier " + moduleId).c_str());
            return;
        }
        items->second[key] = value;
    }

    // "module." + identifier declares a module for every platform with the value as its backend type;
    // otherwise the key is an optional platform prefix ("ios.", "android.", ...), the module identifier up
    // to the first "." and the item key after it.
    void setItemData(const std::string& key, const std::string& value) {
        if (mInitialized) {
            warnInitialized(key);
            return;
        }
        static const std::string kModulePrefix = "module.";
        if (key.compare(0, kModulePrefix.size(), kModulePrefix) == 0) {
            addModule(key.substr(kModulePrefix.size()), value, kPlatformEvery);
            return;
        }
        static const std::pair<const char*, int32_t> kPlatformPrefixes[] = {
            {"android.", 1}, {"ios.", 2}, {"wp8.", 3}, {"winrt.", 4}, {"linux.", 5},
        };
        std::string rest = key;
        int32_t platform = kPlatformEvery;
        for (const auto& prefix : kPlatformPrefixes) {
            const std::string name = prefix.first;
            if (rest.compare(0, name.size(), name) == 0) {
                rest = rest.substr(name.size());
                platform = prefix.second;
                break;
            }
        }
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            // Names no item; the library's own callers always pass dotted keys.
            gannet::gnLogWarning("No item is named by the key %s", gannet::gnQuotedExcerpt(key).c_str());
            return;
        }
        setItemData(rest.substr(0, dot), rest.substr(dot + 1), value, platform);
    }

    // A configured item of a module, or the empty text.
    std::string getItemData(const std::string& moduleId, const std::string& key) const {
        auto items = mModuleItems.find(moduleId);
        if (items == mModuleItems.end()) {
            return std::string();
        }
        auto item = items->second.find(key);
        return item == items->second.end() ? std::string() : item->second;
    }
    // A copy of the module's items; empty for a module that was never declared.
    std::map<std::string, std::string> getModuleItems(const std::string& moduleId) const {
        auto items = mModuleItems.find(moduleId);
        return items == mModuleItems.end() ? std::map<std::string, std::string>() : items->second;
    }

    // Builds, prepares and starts the connectors once; until then every request does nothing. Connectors
    // are made in key order and prepared with every "metaconfig" module last, since those choose among the
    // others.
    virtual void initModules() {
        if (mInitialized) {
            return;
        }
        if (!mManagerName.empty()) {
            mReceiverId = NativeMessageHandler::registerReceiver(this);
        }
        std::vector<std::unique_ptr<Connector>> others;
        std::vector<std::unique_ptr<Connector>> metaConfigurations;
        for (const auto& module : mModules) {
            std::unique_ptr<Connector> connector;
            auto type = getModuleTypes().find(module.second);
            if (type != getModuleTypes().end()) {
                connector.reset(type->second.create(module.first));
            }
            if (!connector) {
                connector.reset(createDefaultModule(module.first));
            }
            if (connector->getBackendType() == "metaconfig") {
                metaConfigurations.push_back(std::move(connector));
            } else {
                others.push_back(std::move(connector));
            }
        }
        std::reverse(others.begin(), others.end());
        for (auto* list : {&others, &metaConfigurations}) {
            for (std::unique_ptr<Connector>& connector : *list) {
                const std::string moduleId = connector->getModuleId();
                if (connector->init()) {
                    mConnectors[moduleId] = std::move(connector);
                    continue;
                }
                std::unique_ptr<Connector> dummy(createDefaultModule(moduleId));
                dummy->init();
                mConnectors[moduleId] = std::move(dummy);
                connector.reset();
            }
        }
        if (mConnectors.empty()) {
            std::unique_ptr<Connector> dummy(createDefaultModule("DummyModule"));
            dummy->init();
            mConnectors["DummyModule"] = std::move(dummy);
        }
        for (auto& connector : mConnectors) {
            connector.second->initModule();
        }
        mInitialized = true;
    }

    bool isInitialized() const { return mInitialized; }
    const std::string& getManagerName() const { return mManagerName; }
    // 0 until initModules registers the manager for native messages.
    int32_t getReceiverId() const { return mReceiverId; }

    // The connector of the module; with an empty identifier the only connector. Null, with an error line
    // when asked for, when there is none.
    virtual Connector* getModule(const std::string& moduleId, bool logErrors) {
        if (moduleId.empty()) {
            if (mConnectors.size() == 1) {
                return mConnectors.begin()->second.get();
            }
            if (logErrors) {
                gannet::gnLogError("%s", "No module identifier given , but module list has more than on entry");
            }
            return nullptr;
        }
        auto found = mConnectors.find(moduleId);
        if (found == mConnectors.end()) {
            if (logErrors) {
                gannet::gnLogError("%s", ("Module " + moduleId + " not found in module list").c_str());
            }
            return nullptr;
        }
        return found->second.get();
    }

    // The backend type of the module's connector: "dummy" for a fallback, "null" without a connector.
    std::string getModuleBackend(const std::string& moduleId) {
        Connector* connector = getModule(moduleId, false);
        return connector ? connector->getBackendType() : std::string("null");
    }

    // An empty module identifier registers for every module that has no delegates of its own. A delegate
    // is added once and, when it is an engine object, retained while registered.
    void addDelegate(Delegate* delegate, const std::string& moduleId) {
        if (!delegate) {
            return;
        }
        DelegateList& list = moduleId.empty() ? mDelegatesOfAllModules : mDelegatesByModule[moduleId];
        if (find(list, delegate) != list.end()) {
            return;
        }
        RegisteredDelegate entry{delegate, dynamic_cast<gannet::GNObject*>(delegate)};
        list.push_back(entry);
        if (entry.object) {
            entry.object->retain();
        }
    }

    void removeDelegate(Delegate* delegate, const std::string& moduleId) {
        DelegateList* list = &mDelegatesOfAllModules;
        if (!moduleId.empty()) {
            auto found = mDelegatesByModule.find(moduleId);
            if (found == mDelegatesByModule.end()) {
                return;
            }
            list = &found->second;
        }
        auto position = find(*list, delegate);
        if (position == list->end()) {
            return;
        }
        gannet::GNObject* object = position->object;
        list->erase(position);
        if (!moduleId.empty() && list->empty()) {
            mDelegatesByModule.erase(moduleId);
        }
        if (object) {
            object->release();
        }
    }

    // Calls the function with every delegate of the module (its own list when it has one, else the list
    // of every module) in registration order. The walk goes over a copy, so a delegate may add or remove
    // delegates, or let the manager go; one removed during the walk is not called afterwards, and engine
    // objects among them stay alive until the walk ends.
    template <class Call> void notifyDelegates(const std::string& moduleId, const Call& call) {
        const gannet::GNRetained<gannet::GNObject> keepManager(this);
        // The copy lives on the stack for the usual few delegates: an answer costs no allocation.
        constexpr size_t kOnStack = 8;
        RegisteredDelegate onStack[kOnStack];
        DelegateList onHeap;
        const DelegateList& list = delegatesFor(moduleId);
        const size_t count = list.size();
        RegisteredDelegate* delegates = onStack;
        if (count <= kOnStack) {
            std::copy(list.begin(), list.end(), onStack);
        } else {
            onHeap = list;
            delegates = onHeap.data();
        }
        for (size_t i = 0; i < count; ++i) {
            if (delegates[i].object) {
                delegates[i].object->retain();
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const DelegateList& current = delegatesFor(moduleId);
            if (find(current, delegates[i].delegate) != current.end()) {
                call(delegates[i].delegate);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (delegates[i].object) {
                delegates[i].object->release();
            }
        }
    }

    // An answer of a backend that has no platform side and answers by itself: to the delegates of the
    // module at the next run of the main-thread queue, never inside the request. The manager is kept until
    // then, even when it is purged meanwhile.
    void notifyDelegatesLater(const std::string& moduleId, std::function<void(Delegate*)> call) {
        gannet::GNRetained<gannet::GNObject> keep(this);
        mvutil::Framework::runOnMainThread([this, keep, moduleId, call] { notifyDelegates(moduleId, call); });
    }

    // An answer posted as the platform posts its own: through the native message queue to this manager,
    // delivered in a later frame.
    void postNativeMessage(int32_t code, const std::string& moduleId,
                           const std::vector<std::string>& arguments = {}) const {
        NativeMessageHandler::fireNativeCallback(mReceiverId, code, moduleId, arguments, 0, nullptr);
    }

    // The receiver side of native messages: the data buffer stays with the handler.
    bool onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
                         uint64_t dataLength, unsigned char* data) override {
        (void)dataLength;
        (void)data;
        onNativeMessage(code, moduleId, arguments);
        return false;
    }
    // Turns the code of a platform answer into the service's delegate call.
    virtual void onNativeMessage(int32_t code, const std::string& moduleId,
                                 const std::vector<std::string>& arguments) = 0;

protected:
    // The service's dummy backend for the module: what serves a module whose backend is missing or fails.
    virtual Connector* createDefaultModule(const std::string& moduleId) = 0;

    // The form of every request: null (and nothing done) before initModules, else the module's connector
    // with an unknown identifier logged.
    Connector* getInitializedModule(const std::string& moduleId) {
        return mInitialized ? getModule(moduleId, true) : nullptr;
    }

    // Every connector, in module-identifier order.
    template <class Call> void forEachConnector(const Call& call) {
        for (auto& connector : mConnectors) {
            call(*connector.second);
        }
    }

private:
    static bool appliesHere(int32_t platform) { return platform == kPlatformEvery || platform == kPlatformThis; }

    // A delegate with its engine object, when it is one (retained while registered).
    struct RegisteredDelegate {
        Delegate* delegate = nullptr;
        gannet::GNObject* object = nullptr;
    };
    using DelegateList = std::vector<RegisteredDelegate>;

    static typename DelegateList::iterator find(DelegateList& list, const Delegate* delegate) {
        return std::find_if(list.begin(), list.end(),
                            [delegate](const RegisteredDelegate& entry) { return entry.delegate == delegate; });
    }
    static typename DelegateList::const_iterator find(const DelegateList& list, const Delegate* delegate) {
        return std::find_if(list.begin(), list.end(),
                            [delegate](const RegisteredDelegate& entry) { return entry.delegate == delegate; });
    }

    static void releaseObjects(const DelegateList& list) {
        for (const RegisteredDelegate& entry : list) {
            if (entry.object) {
                entry.object->release();
            }
        }
    }

    const DelegateList& delegatesFor(const std::string& moduleId) const {
        if (!moduleId.empty()) {
            auto found = mDelegatesByModule.find(moduleId);
            if (found != mDelegatesByModule.end()) {
                return found->second;
            }
        }
        return mDelegatesOfAllModules;
    }

    static void warnInitialized(const std::string& key) {
        gannet::gnLogWarning(
            "%s", ("Cannot set item data for key " + key + ": Backend is already initialized.").c_str());
    }

    bool mInitialized = false;
    std::map<std::string, std::map<std::string, std::string>> mModuleItems;
    std::map<std::string, std::string> mModules;
    std::string mManagerName;
    int32_t mReceiverId = 0;
    std::map<std::string, std::unique_ptr<Connector>> mConnectors;
    std::map<std::string, DelegateList> mDelegatesByModule;
    DelegateList mDelegatesOfAllModules;
};

} // namespace mvinternal
