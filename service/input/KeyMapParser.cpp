/*
 * Builds key maps from the start tags of an XML document. A keyMap element creates a map, adds it
 * to the list and makes it current; the elements after it fill the current map with entries and
 * flags. An entry is added only when its code and its target numbers pass the checks of the
 * helpers above the parser's methods, and a rejected one is skipped without stopping the parse.
 */
#include "service/input/KeyMapParser.h"

#include "service/input/InputTypes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

namespace mvinternal {

namespace {

// The attribute's value, or null when it is absent.
const char* attribute(const char** attributes, const char* name) {
    if (!attributes) {
        return nullptr;
    }
    // Names and values alternate up to a null pointer: with "axis", "3", null the search for axis
    // returns "3". The first match wins, and the text belongs to the caller.
    for (const char** pair = attributes; pair[0] && pair[1]; pair += 2) {
        if (std::strcmp(pair[0], name) == 0) {
            return pair[1];
        }
    }
    return nullptr;
}

// The attribute read as a number; false when absent or out of int32 range.
bool numberAttribute(const char** attributes, const char* name, int32_t* value) {
    const char* text = attribute(attributes, name);
    // An absent attribute leaves the value untouched, so the callers test the result before they
    // read the number.
    return text && KeyMapParser::readNumber(text, value);
}

bool codeAttribute(const char** attributes, int32_t* code) {
    // Raw codes start at 0, so 0 is valid here, unlike for buttons and axes, where it stands for
    // none.
    return numberAttribute(attributes, "scanCode", code) && *code >= 0;
}

bool buttonAttribute(const char** attributes, const char* name, int32_t* button) {
    return numberAttribute(attributes, name, button) && mvutil::InputTypes::isButton(*button);
}

bool axisAttribute(const char** attributes, int32_t* axis) {
    return numberAttribute(attributes, "axis", axis) && mvutil::InputTypes::isAxis(*axis);
}

} // namespace

// Skips leading white space, takes one optional sign and stops at the first character that is no
// digit: " 12ab" gives 12. Text without digits gives 0 and still succeeds, so range checks are
// left to the callers.
bool KeyMapParser::readNumber(const char* text, int32_t* value) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Accumulated negative, so that INT32_MIN fits.
    int64_t result = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        result = result * 10 - (*text - '0');
        // Checked after each digit, so that a long row of digits is refused well before the 64-bit
        // sum could overflow.
        if (result < std::numeric_limits<int32_t>::min()) {
            return false;
        }
    }
    if (!negative) {
        result = -result;
        // The negative range reaches one further than the positive: 2147483648 passes the check in
        // the loop as -2147483648 and is refused only here, while the same digits with a minus are
        // accepted.
        if (result > std::numeric_limits<int32_t>::max()) {
            return false;
        }
    }
    *value = static_cast<int32_t>(result);
    return true;
}

void KeyMapParser::startElement(void* /*context*/, const char* name, const char** attributes) {
    if (!name) {
        return;
    }
    if (std::strcmp(name, "keyMap") == 0) {
        startKeyMap(attributes);
        return;
    }
    // Entries ahead of the first accepted keyMap have no map to go into.
    if (!mCurrent) {
        return;
    }
    int32_t code = 0;
    int32_t first = 0;
    int32_t second = 0;
    if (std::strcmp(name, "button") == 0) {
        if (codeAttribute(attributes, &code) && buttonAttribute(attributes, "keyCode", &first)) {
            mCurrent->addButton(code, first);
        }
    } else if (std::strcmp(name, "buttonToAxis") == 0) {
        if (codeAttribute(attributes, &code) && axisAttribute(attributes, &first)) {
            mCurrent->addButtonToAxis(code, first);
        }
    } else if (std::strcmp(name, "axis") == 0) {
        if (codeAttribute(attributes, &code) && axisAttribute(attributes, &first)) {
            mCurrent->addAxis(code, first);
        }
    } else if (std::strcmp(name, "axisToButton") == 0) {
        // Both buttons must be valid, since InputDevice ignores a pair in which either one is 0.
        if (codeAttribute(attributes, &code) && buttonAttribute(attributes, "keyCodeNegative", &first) &&
            buttonAttribute(attributes, "keyCodePositive", &second)) {
            mCurrent->addAxisToButton(code, first, second);
        }
    } else if (std::strcmp(name, "flags") == 0) {
        const char* text = attribute(attributes, "value");
        int32_t flags = 0;
        // A missing value sets the flags to 0, while a number out of range leaves them as they
        // were.
        if (!text || readNumber(text, &flags)) {
            mCurrent->setFlags(flags);
        }
    }
}

void KeyMapParser::startKeyMap(const char** attributes) {
    const char* vendorId = attribute(attributes, "vendorId");
    const char* productId = attribute(attributes, "productId");
    // Both ids are needed, because together they identify a map in the list.
    if (!vendorId || !productId || !*vendorId || !*productId) {
        return;
    }
    const char* name = attribute(attributes, "name");
    const char* layout = attribute(attributes, "layout");
    mvutil::KeyMap* keyMap = mvutil::KeyMap::create(vendorId, productId, name ? name : "",
                                                    mvutil::KeyMap::layoutFromText(layout ? layout : ""));
    // A later map with the same two ids replaces the earlier one, so the list holds one map for
    // each pair. The new map goes to the end, not into the old place.
    mKeyMaps.erase(std::remove_if(mKeyMaps.begin(), mKeyMaps.end(),
                                  [keyMap](const gannet::GNRetained<mvutil::KeyMap>& known) {
                                      return known->getVendorId() == keyMap->getVendorId() &&
                                             known->getProductId() == keyMap->getProductId();
                                  }),
                   mKeyMaps.end());
    // The map from create is autoreleased; the list entry is what keeps it beyond that.
    mKeyMaps.emplace_back(keyMap);
    mCurrent = keyMap;
}

} // namespace mvinternal
