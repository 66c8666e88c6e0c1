/*
 * Keeps the devices and key maps of one input module and answers queries over them. The set-up
 * loads key maps from files, starts an optional download of more and creates the internal device;
 * a later answer is cached, loaded and matched against the registered devices. Changes to the
 * device table raise a flag, and the next query that uses the cached lists rebuilds them.
 * Connections, disconnections and the pause button are passed on to the manager. The device mutex
 * is not recursive, so calls out to the manager are made after it is released.
 */
#include "service/input/InputConnector.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/input/InputManager.h"
#include "service/platform/HttpTransport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace mvinternal {

const char* const InputConnector::kInternalDeviceName = "<internal>";
// The set-up looks up the internal device's key map by these two ids, so a key-map file can supply
// one for it.
const char* const InputConnector::kInternalVendorId = "0000";
const char* const InputConnector::kInternalProductId = "0001";
const char* const InputConnector::kKeyMapFile = "keymap.xml";
const char* const InputConnector::kRemoteKeyMapFile = "mvinternal_remote_keymap.xml";

namespace {

const char* const kRemoteKeyMapKey = "inputmanager.remote.keymap.url";

bool isHttpsAddress(const std::string& address) {
    static const std::string kScheme = "https://";
    return address.size() > kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), address.begin(),
                      [](char scheme, char c) { return std::tolower(static_cast<unsigned char>(c)) == scheme; });
}

} // namespace

InputConnector::~InputConnector() {
    mInternalDevice.reset();
    mKeyMaps.clear();
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    // The cached pointers own nothing, so they go before the table that holds the references.
    mCachedDevices.clear();
    mDevices.clear();
}

bool InputConnector::init() {
    loadKeyMapFile(kKeyMapFile);
    const std::string cachePath = gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + kRemoteKeyMapFile;
    loadKeyMapFile(cachePath);
    {
        std::lock_guard<std::recursive_mutex> lock(mKeyMapMutex);
        // Only when neither file gave a key map. From here on findKeyMap has an entry to fall back
        // on, which the internal device below relies on.
        if (mKeyMaps.empty()) {
            mKeyMaps.emplace_back(mvutil::KeyMap::createGeneric());
        }
    }
    startRemoteKeyMapDownload();
    mInternalDevice = mvutil::InputDevice::create(getModuleId(), kInternalDeviceName, kInternalDeviceName,
                                                  kInternalVendorId, kInternalProductId,
                                                  findKeyMap(kInternalVendorId, kInternalProductId));
    return AbstractBackendConnector::init();
}

void InputConnector::startRemoteKeyMapDownload() {
    const std::string address = mvutil::InputManager::sharedInstance()->getItemData(getModuleId(), kRemoteKeyMapKey);
    if (address.empty()) {
        return;
    }
    // The file becomes key maps of every later run: only a checked server may provide it.
    if (!isHttpsAddress(address)) {
        gannet::gnLogWarning("The remote key map is not fetched: only https addresses are accepted (%s)",
                             gannet::gnQuotedExcerpt(address).c_str());
        return;
    }
    HttpTransportRequest request;
    request.url = address;
    request.limits = HttpTransport::defaultLimits();
    // The same bound as for files on disk, so the transport need not deliver a body that would be
    // refused afterwards.
    request.limits.maxResponseBytes = kMaxKeyMapFileSize;
    // The callback captures copies and not this: the answer may come after the connector is
    // destroyed, so the module is looked up again by id on the main thread.
    const std::string moduleId = getModuleId();
    const std::string cachePath = gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + kRemoteKeyMapFile;
    HttpTransportSeam::get().send(std::move(request), [moduleId, cachePath](HttpTransportResponse response) {
        // A failed transfer becomes status 0, which onRemoteKeyMap ignores like every status but
        // 200.
        const int32_t status = response.completed ? response.status : 0;
        // Shared, so that copying the task does not copy the whole body.
        auto body = std::make_shared<std::string>(response.body.begin(), response.body.end());
        mvutil::Framework::runOnMainThread([moduleId, cachePath, status, body] {
            // The connector may be gone with its manager by now.
            mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance();
            InputConnector* connector = manager ? manager->getModule(moduleId, false) : nullptr;
            if (connector) {
                connector->onRemoteKeyMap(status, *body, cachePath);
            }
        });
    });
}

void InputConnector::onRemoteKeyMap(int32_t status, const std::string& body, const std::string& cachePath) {
    if (status != 200 || body.empty()) {
        return;
    }
    // The limit itself is still accepted: 1048576 bytes pass, 1048577 do not.
    if (body.size() > kMaxKeyMapFileSize) {
        gannet::gnLogWarning("The remote key map is refused: %zu bytes", body.size());
        return;
    }
    std::string error;
    // The cache is written first and then loaded from disk, the way the next set-up will read it.
    // When writing fails, the key maps and devices stay as they were.
    if (!gannet::GNFileUtils::writeFileAtomically(cachePath, body.data(), body.size(), &error)) {
        gannet::gnLogWarning("The remote key map cannot be cached: %s", error.c_str());
        return;
    }
    loadKeyMapFile(cachePath);
    std::vector<std::string> updated;
    {
        // The key-map mutex is taken inside this one by isListedKeyMap and findKeyMap. Code that
        // needs both must keep that order, device mutex first, or two threads can deadlock.
        std::lock_guard<std::mutex> lock(mDeviceMutex);
        for (auto& entry : mDevices) {
            mvutil::InputDevice* device = entry.second.get();
            // A backend's own key map (the platform pads') is not the list's to replace.
            if (!isListedKeyMap(device->getKeyMap()) && device->getKeyMap()) {
                continue;
            }
            // Read before the key map is replaced: only devices that leave the generic map are
            // reported. A device without any key map also gets this far and is matched.
            const bool wasGeneric = device->hasGenericKeyMap();
            device->setKeyMap(findKeyMap(device->getVendorId(), device->getProductId()));
            if (wasGeneric && !device->hasGenericKeyMap()) {
                updated.push_back(entry.first);
            }
        }
    }
    mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance();
    // Sent once for all updated devices and after the device lock is released, so a receiver may
    // query the devices from the callback.
    if (!updated.empty() && manager) {
        NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), mvutil::InputManager::kCodeKeyMapsUpdated,
                                                 getModuleId(), updated, 0, nullptr);
    }
}

bool InputConnector::isListedKeyMap(const mvutil::KeyMap* keyMap) {
    std::lock_guard<std::recursive_mutex> lock(mKeyMapMutex);
    // Compares objects, not ids: a backend's own map with the same ids as a listed one does not
    // count.
    return std::any_of(mKeyMaps.begin(), mKeyMaps.end(),
                       [keyMap](const gannet::GNRetained<mvutil::KeyMap>& listed) { return listed.get() == keyMap; });
}

void InputConnector::registerDevice(mvutil::InputDevice* device) {
    if (!device || device->getName().empty()) {
        return;
    }
    const std::string name = device->getName();
    {
        std::lock_guard<std::mutex> lock(mDeviceMutex);
        // An unknown name creates an empty slot here. It cannot equal the device, which is not
        // null, so a new device always goes on to be stored.
        gannet::GNRetained<mvutil::InputDevice>& slot = mDevices[name];
        if (slot.get() == device) {
            return;
        }
        slot = device;
        mDevicesChanged = true;
    }
    if (mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance()) {
        manager->postConnected(getModuleId(), name);
    }
}

void InputConnector::addDevice(const std::string& name, const std::string& description, const std::string& vendorId,
                               const std::string& productId) {
    // The key-map lock is released again before registerDevice takes the device lock.
    registerDevice(mvutil::InputDevice::create(getModuleId(), name, description, vendorId, productId,
                                               findKeyMap(vendorId, productId)));
}

void InputConnector::deviceDisconnected(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mDeviceMutex);
        // The device stays in the table, so it can still be looked up by name until removeDevice
        // is called. Names no longer registered post nothing.
        if (mDevices.find(name) == mDevices.end()) {
            return;
        }
    }
    if (mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance()) {
        manager->postDisconnected(getModuleId(), name);
    }
}

void InputConnector::pauseButtonPressed(const std::string& name) {
    if (mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance()) {
        manager->postPauseButton(getModuleId(), name);
    }
}

void InputConnector::removeDevice(const std::string& name) {
    gannet::GNRetained<mvutil::InputDevice> removed;
    {
        std::lock_guard<std::mutex> lock(mDeviceMutex);
        auto found = mDevices.find(name);
        if (found == mDevices.end()) {
            return;
        }
        // Taking the reference out first keeps erase from releasing the device under the lock.
        removed = std::move(found->second);
        mDevices.erase(found);
        mDevicesChanged = true;
    }
    // Released here, outside the lock: a platform device closes its controller as it goes.
}

void InputConnector::resetDevice(const std::string& name) {
    if (mvutil::InputDevice* device = getDevice(name)) {
        device->reset();
    }
}

// The caller must hold the device mutex. Names and devices are filled in the same order, internal
// device first; the raw pointers stay usable only because each change to the table sets the flag
// that brings the next query here.
void InputConnector::rebuildCaches() {
    if (!mDevicesChanged) {
        return;
    }
    mCachedNames.clear();
    mCachedDevices.clear();
    if (mInternalDevice) {
        mCachedNames.push_back(mInternalDevice->getName());
        mCachedDevices.push_back(mInternalDevice.get());
    }
    for (const auto& entry : mDevices) {
        mCachedNames.push_back(entry.first);
        mCachedDevices.push_back(entry.second.get());
    }
    mDevicesChanged = false;
}

std::vector<std::string> InputConnector::getDeviceNames() {
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    rebuildCaches();
    return mCachedNames;
}

std::vector<std::string> InputConnector::getDeviceNamesOfType(int32_t type) {
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    std::vector<std::string> names;
    if (mInternalDevice && mInternalDevice->getType() == type) {
        names.push_back(mInternalDevice->getName());
    }
    for (const auto& entry : mDevices) {
        if (entry.second->getType() == type) {
            names.push_back(entry.first);
        }
    }
    return names;
}

mvutil::InputDevice* InputConnector::getDevice(const std::string& name) {
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    // A registered device wins over the internal one of the same name. The pointer carries no
    // reference, so it must not be kept past the device's removal.
    const auto found = mDevices.find(name);
    if (found != mDevices.end()) {
        return found->second.get();
    }
    if (mInternalDevice && name == mInternalDevice->getName()) {
        return mInternalDevice.get();
    }
    return nullptr;
}

bool InputConnector::isButtonPressed(int32_t type, unsigned button) {
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    rebuildCaches();
    return std::any_of(mCachedDevices.begin(), mCachedDevices.end(), [type, button](mvutil::InputDevice* device) {
        return device->getType() == type && device->isButtonPressed(button);
    });
}

float InputConnector::getAxisValue(int32_t type, unsigned axis) {
    std::lock_guard<std::mutex> lock(mDeviceMutex);
    rebuildCaches();
    float best = 0.0f;
    // Below any magnitude, so the first device of the type is taken even at 0. Values 0.5 and -0.8
    // give -0.8, sign kept; 0.5 and -0.5 give 0.5, since only a greater magnitude replaces the
    // best.
    float bestMagnitude = -1000.0f;
    for (mvutil::InputDevice* device : mCachedDevices) {
        if (device->getType() != type) {
            continue;
        }
        const float value = device->getAxisValue(axis);
        if (std::fabs(value) > bestMagnitude) {
            best = value;
            bestMagnitude = std::fabs(value);
        }
    }
    return best;
}

void InputConnector::loadKeyMapFile(const std::string& path) {
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    gannet::GNSAXParser parser;
    if (!parser.init("UTF-8")) {
        return;
    }
    // A missing file is normal here, so the popup is switched off for the search and then put back
    // to what it was.
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    const std::string fullPath = files->fullPathForFilename(path.c_str());
    files->setPopupNotify(notify);
    unsigned long size = 0;
    std::string reason;
    // The buffer is released with free, not delete, on every way out.
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        gannet::GNFileUtils::readWholeFile(fullPath, "rb", &size, true, &reason, kMaxKeyMapFileSize), &std::free);
    // The check below reads errno as the file read left it; a call placed in between could
    // overwrite it.
    if (!data) {
        // A missing file is the usual case; only a refused one is worth a line.
        if (errno != ENOENT) {
            gannet::gnLogWarning("The key-map file %s is not read: %s", gannet::gnQuotedExcerpt(path).c_str(),
                                 reason.c_str());
        }
        return;
    }
    if (size == 0) {
        return;
    }
    // Taken only once the data is in memory, so key-map lookups on other threads do not wait for
    // the disk.
    std::lock_guard<std::recursive_mutex> lock(mKeyMapMutex);
    KeyMapParser keyMaps(mKeyMaps);
    parser.setDelegator(&keyMaps);
    parser.parse(reinterpret_cast<const char*>(data.get()), size);
}

mvutil::KeyMap* InputConnector::findKeyMap(const std::string& vendorId, const std::string& productId) {
    std::lock_guard<std::recursive_mutex> lock(mKeyMapMutex);
    for (const auto& keyMap : mKeyMaps) {
        if (keyMap->getVendorId() == vendorId && keyMap->getProductId() == productId) {
            return keyMap.get();
        }
    }
    // Without an exact match the front entry serves as the default, so its place in the list
    // matters.
    return mKeyMaps.empty() ? nullptr : mKeyMaps.front().get();
}

std::vector<mvutil::KeyMap*> InputConnector::getKeyMaps() {
    std::lock_guard<std::recursive_mutex> lock(mKeyMapMutex);
    // The caller gets its own list to walk without the lock; the references stay with the
    // connector.
    std::vector<mvutil::KeyMap*> keyMaps;
    for (const auto& keyMap : mKeyMaps) {
        keyMaps.push_back(keyMap.get());
    }
    return keyMaps;
}

} // namespace mvinternal
