// The property-list reader takes any bytes; what it accepts becomes engine containers, is written back as
// XML and must read again.
#include "gannet/base/GNObject.h"
#include "gannet/support/GNPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using gannet::GNPropertyList;

namespace {

// XML repeats a shared value wherever it is held, so a small binary list may stand for a large text.
// Such a tree is not written back: this harness guards what reading takes.
constexpr size_t kLargestWrittenText = 1 << 20;

// Roughly the size of the XML the tree is written as, counted up to just past the limit.
size_t writtenSize(const GNPropertyList::Value& value, size_t counted) {
    counted += 32 + value.text.size();
    for (size_t i = 0; i < value.elements.size() && counted <= kLargestWrittenText; ++i) {
        counted += i < value.keys.size() ? value.keys[i].size() : 0;
        counted = writtenSize(value.element(i), counted);
    }
    return counted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GNPropertyList::Value root;
    std::string error;
    if (!GNPropertyList::parse(data, size, &root, &error)) {
        return 0;
    }
    gannet::GNObject* object = GNPropertyList::newObjectFromValue(root);
    if (!object) {
        return 0;
    }
    GNPropertyList::Value written;
    if (writtenSize(root, 0) <= kLargestWrittenText && GNPropertyList::valueFromObject(object, &written)) {
        const std::string xml = GNPropertyList::toXML(written);
        GNPropertyList::Value reread;
        if (!GNPropertyList::parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), &reread,
                                   &error)) {
            std::abort();
        }
    }
    object->release();
    return 0;
}
