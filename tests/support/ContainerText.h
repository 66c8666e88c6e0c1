/*
 * Renders an engine container tree as one line by trying string, array and dictionary in turn and
 * calling itself for what arrays and dictionaries hold.
 */
#pragma once

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"

#include <string>

namespace kmtest {

// A one-line picture of a container tree: {key=value,...}, [a,b], "text"; other objects as ?.
inline std::string describe(gannet::GNObject* object) {
    if (auto* text = dynamic_cast<gannet::GNString*>(object)) {
        return std::string("\"") + text->getCString() + "\"";
    }
    if (auto* array = dynamic_cast<gannet::GNArray*>(object)) {
        std::string out = "[";
        for (uint32_t i = 0; i < array->count(); ++i) {
            out += (i ? "," : "") + describe(array->objectAtIndex(i));
        }
        return out + "]";
    }
    if (auto* dictionary = dynamic_cast<gannet::GNDictionary*>(object)) {
        std::string out = "{";
        bool first = true;
        GNDICT_FOREACH(dictionary, element) {
            out +=
                (first ? "" : ",") + std::string(element->getStrKey()) + "=" + describe(element->getObject());
            first = false;
        }
        return out + "}";
    }
    // A null pointer fails every cast above and prints as null; a non-null object of another class
    // prints as ?.
    return object ? "?" : "null";
}

} // namespace kmtest
