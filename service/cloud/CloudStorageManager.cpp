/*
 * Requests go out through the module's connector, and answers come back through onNativeMessage,
 * which checks the argument count, updates the snapshot records and calls the delegates. Some
 * messages build up records without telling a delegate: code 15 describes a snapshot, 16 adds its
 * cover, 17 and 18 add the two sides of a conflict. Announcing codes such as 6, 8 and 9 look the
 * snapshot up by name and stay silent when it is unknown, so its description has to arrive first.
 * The boolean result tells the caller whether a record now owns the data block.
 */
#include "service/cloud/CloudStorageManager.h"

#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"

#include <algorithm>

namespace mvutil {

using mvinternal::CloudStorageConnector;

namespace {

// How many arguments each code reads; a shorter list is no answer. The failures name their snapshot
// when they can, and pass an empty name otherwise.
size_t argumentsRead(int32_t code) {
    // Codes 7, 10 and 12 fall under 0 because their name is optional, and code 4 because an empty
    // list of names is a valid answer. Raise the number when a case starts to read a further
    // argument, since the cases index the list without testing its size again.
    switch (code) {
    case 9:
    case 11:
    case 14:
    case 16:
        return 1;
    case 6:
    case 8:
    case 13:
        return 2;
    case 15:
        return 4;
    case 17:
    case 18:
        return 5;
    default:
        return 0;
    }
}

uint32_t bigEndian32(const unsigned char* bytes) {
    // The shifted bytes are widened first, since a plain byte would promote to signed int. For
    // example, 00 00 02 80 gives 2 * 256 + 128 = 640.
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// The pixel size a PNG or JPEG header states, read before anything is decoded; false for other formats
// and for a header cut short.
bool encodedImageSize(const unsigned char* data, uint64_t length, uint32_t& width, uint32_t& height) {
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // which puts the width at 16 and the height at 20; 24 bytes are needed to read both.
    if (length >= 24 && std::equal(kPngSignature, kPngSignature + 8, data)) {
        width = bigEndian32(data + 16);
        height = bigEndian32(data + 20);
        return true;
    }
    if (length < 4 || data[0] != 0xff || data[1] != 0xd8) {
        return false;
    }
    // The walk starts behind the two start-of-image bytes and goes from segment to segment until
    // it meets a frame header. Each step reads 0xff, the marker and a big-endian length.
    uint64_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xff) {
            return false;
        }
        const unsigned char marker = data[at + 1];
        const uint64_t segment = (uint64_t{data[at + 2]} << 8) | data[at + 3];
        // Markers 0xc0 to 0xcf open a frame header, except 0xc4 (Huffman tables), 0xc8 (reserved)
        // and 0xcc (arithmetic coding conditions).
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // After marker and length come one precision byte, then height and width with two
            // bytes each. Height comes first, unlike in PNG.
            if (at + 9 > length) {
                return false;
            }
            height = (uint32_t{data[at + 5]} << 8) | data[at + 6];
            width = (uint32_t{data[at + 7]} << 8) | data[at + 8];
            return true;
        }
        // The length counts its own two bytes, so a value below 2 is malformed.
        if (segment < 2) {
            return false;
        }
        // The length leaves out the two marker bytes, hence the extra 2: a segment at 2 with
        // length 16 puts the next marker at 20.
        at += 2 + segment;
    }
    return false;
}

// Null unless the bytes are a small enough PNG or JPEG that decodes.
gannet::GNTexture2D* coverTexture(uint64_t length, const unsigned char* data) {
    uint32_t width = 0;
    uint32_t height = 0;
    // The conditions run in order, so encodedImageSize has filled width and height before they are
    // compared. Testing the header first refuses a small file that states a huge picture before
    // its pixels are decoded. The byte limit is exclusive and the side limit inclusive: 1048576
    // bytes are refused, 1024 pixels pass.
    if (!data || length == 0 || length >= CloudStorageManager::kMaxCoverImageBytes ||
        !encodedImageSize(data, length, width, height) || width == 0 || height == 0 ||
        width > CloudStorageManager::kMaxCoverImageSide || height > CloudStorageManager::kMaxCoverImageSide) {
        return nullptr;
    }
    gannet::GNImage image;
    // The byte limit keeps the length well inside int. The decoded size must equal the stated one,
    // because the side limits were tested on the header's numbers.
    if (!image.initWithImageData(data, static_cast<int>(length)) || image.getWidth() != width ||
        image.getHeight() != height) {
        return nullptr;
    }
    auto* texture = new gannet::GNTexture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    // The reference from new goes to the autorelease pool, so whoever keeps the texture has to
    // retain it.
    texture->autorelease();
    return texture;
}

} // namespace

CloudStorageManager::CloudStorageManager() : AbstractManager("CloudStorageManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

CloudStorageManager::~CloudStorageManager() {
    if (mPendingSnapshot) {
        mPendingSnapshot->release();
        mPendingSnapshot = nullptr;
    }
}

CloudStorageConnector* CloudStorageManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::CloudStorageBackendDummy(moduleId);
}

void CloudStorageManager::login(const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->login();
    }
}

void CloudStorageManager::logout(const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->logout();
    }
}

bool CloudStorageManager::isCloudStorageAvailable(const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    return connector && connector->isCloudStorageAvailable();
}

void CloudStorageManager::showSnapshots(const std::string& title, bool first, bool second,
                                        const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->showSnapshots(title, first, second);
    }
}

void CloudStorageManager::loadSnapshots(bool flag, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->loadSnapshots(flag);
    }
}

const std::vector<CloudStorageSnapshot*>& CloudStorageManager::getSnapshots(const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getSnapshots() : mNoSnapshots;
}

CloudStorageSnapshot* CloudStorageManager::findSnapshot(const std::string& name, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->findSnapshot(name) : nullptr;
}

void CloudStorageManager::openSnapshot(const std::string& name, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->openSnapshot(name, true);
    }
}

void CloudStorageManager::openExistingSnapshot(const std::string& name, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->openSnapshot(name, false);
    }
}

void CloudStorageManager::reopenSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot) {
        connector->openSnapshot(snapshot->getName(), false);
    }
}

void CloudStorageManager::saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (!connector || !snapshot) {
        return;
    }
    // A snapshot without data is still saved, with size 0 and a null pointer.
    GNData* data = snapshot->getData();
    connector->saveSnapshot(snapshot->getName(), snapshot->getDescription(), snapshot->getSaveValue(),
                            data ? static_cast<size_t>(data->getSize()) : 0, data ? data->getBytes() : nullptr);
}

void CloudStorageManager::deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot) {
        // The record stays stored until the backend confirms the deletion with code 11.
        connector->deleteSnapshot(snapshot->getName());
    }
}

void CloudStorageManager::resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot && snapshot->getConflictData()) {
        connector->resolveSnapshotConflict(snapshot);
    }
}

void CloudStorageManager::requestCoverImage(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->requestCoverImage(snapshot);
    }
}

void CloudStorageManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    onNativeMessage(code, moduleId, arguments, 0, nullptr);
}

bool CloudStorageManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments, uint64_t dataLength,
                                          unsigned char* data) {
    // Extra arguments are accepted. A list that is too short, such as three arguments for code 15,
    // returns false, so the block stays with the caller.
    if (arguments.size() < argumentsRead(code)) {
        gannet::gnLogWarning("Cloud storage answer %d of module %s dropped: %zu arguments, %zu needed", code,
                             gannet::gnQuotedExcerpt(moduleId).c_str(), arguments.size(), argumentsRead(code));
        return false;
    }
    const std::string name = arguments.empty() ? std::string() : arguments[0];
    switch (code) {
    case 0:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLoginSuccess(moduleId); });
        break;
    case 1:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLoginFailure(moduleId); });
        break;
    case 2:
        // The records go before the delegates hear of the logout, so a delegate that lists the
        // module's snapshots in its callback finds none.
        if (CloudStorageConnector* connector = answeringConnector(moduleId)) {
            connector->keepSnapshots({});
        }
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLogoutSuccess(moduleId); });
        break;
    case 3:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onSnapshotUIClosed(moduleId); });
        break;
    case 4:
        if (CloudStorageConnector* connector = answeringConnector(moduleId)) {
            // The arguments are the complete list of names, so records not among them are dropped.
            // A listed name without a record is not created, which is why the descriptions (code
            // 15) must come before this message.
            connector->keepSnapshots(arguments);
            // Copied because getSnapshots answers a reference to the connector's own list, which a
            // delegate's calls could change during the notification.
            const std::vector<CloudStorageSnapshot*> listed = connector->getSnapshots();
            notifyDelegates(moduleId,
                            [&](CloudStorageDelegate* delegate) { delegate->onReceivedSnapshots(moduleId, listed); });
        }
        break;
    case 5:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToReceiveSnapshots(moduleId); });
        break;
    case 6:
    case 13:
        if (CloudStorageSnapshot* snapshot = knownSnapshot(moduleId, arguments)) {
            // Holds the snapshot through the notification, since a delegate may cause its record
            // to be dropped from the connector.
            const gannet::GNRetained<CloudStorageSnapshot> keep(snapshot);
            const bool flag = mvinternal::stringToBool(arguments[1]);
            notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) {
                if (code == 6) {
                    delegate->onSnapshotOpened(moduleId, snapshot, flag);
                } else {
                    delegate->onSnapshotSelected(moduleId, snapshot, flag);
                }
            });
        }
        break;
    case 7:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToOpenSnapshot(moduleId, name); });
        break;
    case 8:
        if (CloudStorageSnapshot* snapshot = knownSnapshot(moduleId, arguments)) {
            CloudStorageConflictData* conflict = snapshot->getConflictData();
            // The announcement needs stored conflict data with the same identifier, so 17 or 18
            // must come before 8. A message about a conflict that has been replaced, or cleared by
            // a new description, is ignored.
            if (conflict && conflict->getIdentifier() == arguments[1]) {
                const gannet::GNRetained<CloudStorageSnapshot> keep(snapshot);
                notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) {
                    delegate->onSnapshotOpenConflict(moduleId, snapshot);
                });
            }
        }
        break;
    case 9:
        if (CloudStorageSnapshot* snapshot = knownSnapshot(moduleId, arguments)) {
            const gannet::GNRetained<CloudStorageSnapshot> keep(snapshot);
            notifyDelegates(moduleId,
                            [&](CloudStorageDelegate* delegate) { delegate->onSnapshotSaved(moduleId, snapshot); });
        }
        break;
    case 10:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToSaveSnapshot(moduleId, name); });
        break;
    case 11:
        if (CloudStorageSnapshot* snapshot = knownSnapshot(moduleId, arguments)) {
            // The retain has to come before removeSnapshot, which gives up the connector's
            // reference; otherwise the delegates could get a destroyed object. The connector needs
            // no null test because knownSnapshot has just found the snapshot through it.
            snapshot->retain();
            answeringConnector(moduleId)->removeSnapshot(name);
            notifyDelegates(moduleId,
                            [&](CloudStorageDelegate* delegate) { delegate->onSnapshotDeleted(moduleId, snapshot); });
            snapshot->release();
        }
        break;
    case 12:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToDeleteSnapshot(moduleId, name); });
        break;
    case 14:
        // One pending snapshot is kept for the whole manager, so an offer from one module replaces
        // that of another. The old one goes even when the new name is unknown, which leaves null.
        // No delegate is told; callers read getPendingSnapshot.
        if (mPendingSnapshot) {
            mPendingSnapshot->release();
            mPendingSnapshot = nullptr;
        }
        if (CloudStorageConnector* connector = answeringConnector(moduleId)) {
            mPendingSnapshot = connector->findSnapshot(name);
            if (mPendingSnapshot) {
                mPendingSnapshot->retain();
            }
        }
        break;
    case 15:
        return describeSnapshot(moduleId, arguments, dataLength, data);
    case 16:
        // The block is only read for decoding, so the result stays false and the caller still owns
        // it.
        attachCoverImage(moduleId, arguments, dataLength, data);
        break;
    case 17:
    case 18:
        return attachConflictVersion(code == 17, moduleId, arguments, dataLength, data);
    default:
        break;
    }
    return false;
}

CloudStorageSnapshot* CloudStorageManager::knownSnapshot(const std::string& moduleId,
                                                         const std::vector<std::string>& arguments) {
    CloudStorageConnector* connector = answeringConnector(moduleId);
    return connector && !arguments.empty() ? connector->findSnapshot(arguments[0]) : nullptr;
}

bool CloudStorageManager::describeSnapshot(const std::string& moduleId, const std::vector<std::string>& arguments,
                                           uint64_t dataLength, unsigned char* data) {
    CloudStorageConnector* connector = answeringConnector(moduleId);
    if (!connector) {
        return false;
    }
    CloudStorageSnapshot* snapshot =
        connector->putSnapshot(arguments[0], arguments[1], mvinternal::stringToInt64(arguments[2]),
                               mvinternal::stringToInt64(arguments[3]));
    // A new description ends a conflict recorded earlier, so 17 and 18 have to follow code 15, not
    // precede it.
    snapshot->setConflictData(nullptr);
    if (dataLength > 0 && data) {
        // The record takes over the block here, and returning true tells the caller not to free
        // it.
        snapshot->setDataBytes(dataLength, data, false);
        return true;
    }
    snapshot->setDataBytes(0, nullptr, false);
    return false;
}

void CloudStorageManager::attachCoverImage(const std::string& moduleId, const std::vector<std::string>& arguments,
                                           uint64_t dataLength, const unsigned char* data) {
    if (!answeringConnector(moduleId)) {
        return;
    }
    gannet::GNTexture2D* texture = coverTexture(dataLength, data);
    if (CloudStorageSnapshot* snapshot = knownSnapshot(moduleId, arguments)) {
        snapshot->setCoverImage(texture);
    }
}

bool CloudStorageManager::attachConflictVersion(bool local, const std::string& moduleId,
                                                const std::vector<std::string>& arguments, uint64_t dataLength,
                                                unsigned char* data) {
    CloudStorageConnector* connector = answeringConnector(moduleId);
    // The name is the second argument in these messages, so knownSnapshot, which reads the first,
    // does not fit.
    CloudStorageSnapshot* snapshot = connector ? connector->findSnapshot(arguments[1]) : nullptr;
    if (!snapshot) {
        return false;
    }
    const std::string& identifier = arguments[0];
    CloudStorageConflictData* conflict = snapshot->getConflictData();
    // The two versions arrive as separate messages, in either order, and meet by identifier: 17
    // with "a" makes the record and 18 with "a" fills its other side. If 18 brings "b" instead, a
    // new record replaces the old one, and the local side is missing until a 17 with "b" arrives.
    if (!conflict || conflict->getIdentifier() != identifier) {
        conflict = CloudStorageConflictData::create(identifier);
        snapshot->setConflictData(conflict);
    }
    const bool hasData = dataLength > 0 && data;
    const int64_t saveValue = mvinternal::stringToInt64(arguments[3]);
    const int64_t secondValue = mvinternal::stringToInt64(arguments[4]);
    if (local) {
        conflict->setLocal(arguments[2], saveValue, secondValue, hasData ? dataLength : 0, hasData ? data : nullptr);
    } else {
        conflict->setRemote(arguments[2], saveValue, secondValue, hasData ? dataLength : 0, hasData ? data : nullptr);
    }
    // Without data nothing was taken over, and the handler frees nothing either way.
    return hasData;
}

} // namespace mvutil
