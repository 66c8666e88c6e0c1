/*
 * Wraps a platform dialog connector so that a subclass can complete the module's items first. init
 * runs applyDefaults and then starts the backend; the later calls go straight through. Without a
 * backend, init, requests and checks give false and the other calls do nothing. Subclasses write
 * through setDefault and setItem and fetch old state with takeOldStateFile.
 */
#include "service/dialog/ForwardingDialogConnector.h"

#include "gannet/support/GNFileUtils.h"
#include "service/dialog/DialogManager.h"

#include <cstdio>
#include <fstream>

namespace mvinternal {

ForwardingDialogConnector::ForwardingDialogConnector(const std::string& moduleId, const std::string& backendType,
                                                     std::unique_ptr<DialogConnectorNative> backend)
    : DialogConnector(moduleId, backendType), mBackend(std::move(backend)) {}

bool ForwardingDialogConnector::init() {
    // This must come before the backend's init, which would otherwise start with items still
    // missing.
    applyDefaults(mvutil::DialogManager::sharedInstance()->getModuleItems(getModuleId()));
    return mBackend && mBackend->init();
}

void ForwardingDialogConnector::initModule() {
    if (mBackend) {
        mBackend->initModule();
    }
}

bool ForwardingDialogConnector::requestDialog(int dialogType) {
    return mBackend && mBackend->requestDialog(dialogType);
}

bool ForwardingDialogConnector::checkShowDialog(int dialogType) {
    return mBackend && mBackend->checkShowDialog(dialogType);
}

void ForwardingDialogConnector::sendDialogButtonPressed(int button) {
    if (mBackend) {
        mBackend->sendDialogButtonPressed(button);
    }
}

void ForwardingDialogConnector::setDefault(const Items& items, const std::string& key, const std::string& value) {
    // The test is for presence, so an item set to empty text keeps it and gets no default.
    if (items.count(key) == 0) {
        setItem(key, value);
    }
}

void ForwardingDialogConnector::setItem(const std::string& key, const std::string& value) {
    mvutil::DialogManager::sharedInstance()->setItemData(getModuleId(), key, value, kPlatformEvery);
}

std::optional<std::vector<unsigned char>> ForwardingDialogConnector::takeOldStateFile(const std::string& name,
                                                                                     size_t size) {
    const std::string path = gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + name;
    std::vector<unsigned char> bytes(size, 0);
    {
        // The inner block closes the stream before the file is removed.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        // A short file shrinks the buffer to what was read: 3 bytes of a wanted 17 give a vector
        // of 3, and an empty file an empty vector rather than nullopt.
        bytes.resize(static_cast<size_t>(file.gcount()));
    }
    std::remove(path.c_str());
    return bytes;
}

} // namespace mvinternal
