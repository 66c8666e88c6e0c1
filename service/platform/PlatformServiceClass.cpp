/*
 * Keeps one object per service name, each with a receiver id and its backends by module. Requests
 * look up the backend at once but run later on the main queue, with the queued block sharing
 * ownership of it. Answers go the other way through fire, which reads only the atomic receiver id
 * and never the dictionary, and so can run on any thread.
 */
#include "service/platform/PlatformServiceClass.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"

#include <mutex>
#include <utility>

namespace mvinternal {

PlatformServiceClass& PlatformServiceClass::named(const std::string& serviceName) {
    // Never destroyed: connectors released at program exit still dispose their backends here.
    static auto* classes = new std::map<std::string, std::unique_ptr<PlatformServiceClass>>();
    // Answers are fired from any thread.
    static std::mutex lock;
    // Guards the map only. Entries are never removed, so the returned reference stays valid after
    // the lock is released.
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<PlatformServiceClass>& entry = (*classes)[serviceName];
    if (!entry) {
        entry.reset(new PlatformServiceClass());
    }
    return *entry;
}

void PlatformServiceClass::configure(int32_t receiverId) {
    mReceiverId = receiverId;
    mBackends.clear();
}

bool PlatformServiceClass::createModule(const std::string& moduleId, const std::string& className,
                                        const PlatformBackendData& data) {
    std::shared_ptr<PlatformBackend> backend = PlatformClasses::createObject(className, moduleId, data);
    // A refused creation leaves the dictionary untouched, so an earlier backend of the same module
    // stays in place.
    if (!backend) {
        FrameworkWrapper::logError("Failed to create backend " + className);
        return false;
    }
    mBackends[moduleId] = std::move(backend);
    return true;
}

void PlatformServiceClass::initModule(const std::string& moduleId) {
    dispatchToBackend(moduleId, [](PlatformBackend& backend) { backend.setup(); });
}

void PlatformServiceClass::disposeModule(const std::string& moduleId) {
    auto found = mBackends.find(moduleId);
    if (found == mBackends.end()) {
        return;
    }
    // Taken out before the erase, which would otherwise drop the dictionary's reference. From here
    // on new requests for the module find nothing, while those already queued still run before
    // dispose, since the queue keeps its order.
    std::shared_ptr<PlatformBackend> backend = std::move(found->second);
    mBackends.erase(found);
    PlatformMainQueue::dispatchAsync([backend] { backend->dispose(); });
}

void PlatformServiceClass::dispatchToBackend(const std::string& moduleId,
                                             std::function<void(PlatformBackend&)> request) {
    auto found = mBackends.find(moduleId);
    if (found == mBackends.end()) {
        return;
    }
    // The copy keeps the backend alive until the block has run, even if the module is disposed or
    // configure clears the dictionary meanwhile.
    std::shared_ptr<PlatformBackend> backend = found->second;
    PlatformMainQueue::dispatchAsync([backend, request] { request(*backend); });
}

// The pointer is not owning: it must not be kept beyond a disposeModule, configure or new
// createModule for the module.
PlatformBackend* PlatformServiceClass::getBackend(const std::string& moduleId) const {
    auto found = mBackends.find(moduleId);
    return found == mBackends.end() ? nullptr : found->second.get();
}

void PlatformServiceClass::fire(int32_t code, const std::string& moduleId,
                                const std::vector<std::string>& arguments) const {
    // The id is read at the moment of firing, so an answer that comes after a new configure goes
    // to the new receiver.
    NativeMessageHandlerPlatform::fireNativeCallback(mReceiverId.load(), code, moduleId, arguments);
}

void PlatformServiceClass::fire(int32_t code, const std::string& moduleId,
                                const std::vector<std::string>& arguments, const unsigned char* data,
                                size_t length) const {
    NativeMessageHandlerPlatform::fireNativeCallback(mReceiverId.load(), code, moduleId, arguments, data,
                                                     length);
}

} // namespace mvinternal
