#pragma once

// The library-side object of one input module: its table of registered devices, the key maps loaded for
// it and the internal device every module has. Backends register devices and report their changes
// through it; the manager reads the devices through it. Device table and key-map list are guarded, so a
// backend may register and report from its own thread; everything else runs on the main thread.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractBackendConnector.h"
#include "service/input/InputDevice.h"
#include "service/input/KeyMap.h"
#include "service/input/KeyMapParser.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mvutil {
class InputManager;
}

namespace mvinternal {

class InputConnector : public AbstractBackendConnector<mvutil::InputManager> {
public:
    // Name, description, vendor id and product id of the device every module has besides the
    // registered ones.
    static const char* const kInternalDeviceName;
    static const char* const kInternalVendorId;
    static const char* const kInternalProductId;
    // The packaged key-map file, and the cached download in the writable folder.
    static const char* const kKeyMapFile;
    static const char* const kRemoteKeyMapFile;
    // Key-map files, packaged or downloaded, larger than this are refused.
    static constexpr size_t kMaxKeyMapFileSize = 1024u * 1024u;

    using AbstractBackendConnector::AbstractBackendConnector;
    ~InputConnector() override;

    // Key maps (the packaged file, the cached download, else the generic map), a download of the
    // remote key map when one is configured, the internal device; then the backend is created.
    bool init() override;
    // Once a frame, from the manager's update.
    virtual void update() = 0;

    // Adds the device, or replaces another registered under its name, and posts its connection; the same
    // object registered again changes nothing. The table takes one reference. Null and nameless devices
    // are ignored.
    void registerDevice(mvutil::InputDevice* device);
    // A new device with the key map matched to its ids, registered.
    void addDevice(const std::string& name, const std::string& description, const std::string& vendorId,
                   const std::string& productId);
    // Posts the disconnection of a registered device; the manager removes it once the delegates know.
    void deviceDisconnected(const std::string& name);
    void pauseButtonPressed(const std::string& name);
    // Releases the device; unknown names are ignored.
    void removeDevice(const std::string& name);
    void resetDevice(const std::string& name);

    // The internal device first, then the registered devices in name order.
    std::vector<std::string> getDeviceNames();
    std::vector<std::string> getDeviceNamesOfType(int32_t type);
    // A registered device, the internal device under its name, else null.
    mvutil::InputDevice* getDevice(const std::string& name);
    mvutil::InputDevice* getInternalDevice() const { return mInternalDevice.get(); }
    // Whether any device of the type has the button pressed.
    bool isButtonPressed(int32_t type, unsigned button);
    // Over the devices of the type, the value of largest magnitude (the earlier of equal ones); 0 when
    // there is no such device.
    float getAxisValue(int32_t type, unsigned axis);

    // Parses one key-map file (a plain name is searched in the resource paths) into the list. Missing,
    // empty and oversized files change nothing.
    void loadKeyMapFile(const std::string& path);
    // The first key map with both ids, else the first of the list (null only before the set-up).
    mvutil::KeyMap* findKeyMap(const std::string& vendorId, const std::string& productId);
    std::vector<mvutil::KeyMap*> getKeyMaps();

    // The answer to the remote key-map download: a 200 with a body is cached and loaded, and the devices
    // whose key map came from the list are matched again. Anything else changes nothing.
    void onRemoteKeyMap(int32_t status, const std::string& body, const std::string& cachePath);

private:
    void rebuildCaches();
    void startRemoteKeyMapDownload();
    // Whether the key map is one of the list's (not a backend's own).
    bool isListedKeyMap(const mvutil::KeyMap* keyMap);

    std::mutex mDeviceMutex;
    std::recursive_mutex mKeyMapMutex;
    std::map<std::string, gannet::GNRetained<mvutil::InputDevice>> mDevices;
    KeyMapParser::KeyMapList mKeyMaps;
    // Set from the start: the first query lists the internal device.
    bool mDevicesChanged = true;
    std::vector<std::string> mCachedNames;
    // Not counted: the table and the internal device hold the references.
    std::vector<mvutil::InputDevice*> mCachedDevices;
    gannet::GNRetained<mvutil::InputDevice> mInternalDevice;
};

} // namespace mvinternal
