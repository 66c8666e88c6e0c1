/*
 * Stores and looks up a skin's attachments in one ordered map, keyed by slot index and name
 * together.
 */
#include "service/skeleton/Skin.h"

namespace mvskeleton {

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    // Assigning over an existing key destroys the attachment held there, so pointers to it from
    // getAttachment end here.
    mAttachments[{slotIndex, name}] = std::move(attachment);
}

const Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto found = mAttachments.find({slotIndex, name});
    return found == mAttachments.end() ? nullptr : found->second.get();
}

} // namespace mvskeleton
