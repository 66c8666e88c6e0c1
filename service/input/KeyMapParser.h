#pragma once

// Reads key-map files into a connector's list: reacts to the start tags "keyMap", "button",
// "buttonToAxis", "axis", "axisToButton" and "flags" wherever they stand and ignores everything else. A
// "keyMap" with both ids replaces the list's map of those ids (the new one goes to the end) and becomes the
// current map, which the other elements fill; before the first one they change nothing. Numbers are
// decimal, read like atoi but range-checked: an element with a number outside int32 or outside the
// button (1 to 15) or axis (1 to 6) range is ignored. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/support/GNSAXParser.h"
#include "service/input/KeyMap.h"

#include <cstdint>
#include <vector>

namespace mvinternal {

class KeyMapParser : public gannet::GNSAXDelegator {
public:
    using KeyMapList = std::vector<gannet::GNRetained<mvutil::KeyMap>>;

    explicit KeyMapParser(KeyMapList& keyMaps) : mKeyMaps(keyMaps) {}

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* /*context*/, const char* /*name*/) override {}
    void textHandler(void* /*context*/, const char* /*text*/, int /*length*/) override {}

    // Leading blanks, an optional sign, then digits up to the first other character; no digits read 0.
    // False when the value does not fit an int32.
    static bool readNumber(const char* text, int32_t* value);

private:
    void startKeyMap(const char** attributes);

    KeyMapList& mKeyMaps;
    mvutil::KeyMap* mCurrent = nullptr;
};

} // namespace mvinternal
