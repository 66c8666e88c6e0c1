// The property-list reader takes any bytes; what it accepts becomes engine containers, is written back as
// XML and must read again.
#include "gannet/base/GNObject.h"
#include "gannet/support/GNPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using gannet::GNPropertyList;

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
    if (GNPropertyList::valueFromObject(object, &written)) {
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
