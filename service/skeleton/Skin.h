/*
 * Owns the attachments of one skin, each found by slot index and name together, so one name can
 * serve several slots.
 */
#pragma once

#include "service/skeleton/Attachment.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace mvskeleton {

class Skin {
public:
    explicit Skin(std::string name) : mName(std::move(name)) {}

    const std::string& getName() const { return mName; }
    // Replaces an attachment of that slot and name.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    // Null when nothing is stored under that slot and name. The skin keeps ownership: the pointer
    // lasts until the entry is replaced or the skin is destroyed.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;

private:
    std::string mName;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> mAttachments;
};

} // namespace mvskeleton
