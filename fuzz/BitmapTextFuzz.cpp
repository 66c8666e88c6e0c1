// Text of any bytes read the way the bitmap label reads it: UTF-8 characters one at a time, and "{name}"
// taken as one glyph when the font has a frame of that name (here: every other name). No read may pass
// the terminating zero, every step must move on, and codes must be what a decoder of at most six bytes
// can give.
#include "brisquell/gannet/BitmapFont.h"
#include "brisquell/gannet/BitmapLabel.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using brisquell::BitmapFont;
using brisquell::BitmapLabel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The brace scan is quadratic in the number of unclosed braces; longer texts add no new paths.
    size = std::min<size_t>(size, 4096);
    // Exactly the text and its terminating zero, so that a read past it is caught.
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    std::copy(data, data + size, bytes.get());
    bytes[size] = 0;
    const char* text = bytes.get();
    const size_t length = std::strlen(text);

    for (const char* position = text;;) {
        int32_t code = -1;
        const int step = BitmapFont::decodeCharacter(position, &code);
        kmfuzz::require(step >= 0 && step <= 6 && code >= 0);
        kmfuzz::require(static_cast<size_t>(position - text) + static_cast<size_t>(step) <= length);
        if (step == 0) {
            kmfuzz::require(code == 0);
            break;
        }
        kmfuzz::require(step > 1 || code <= 0xFF);
        position += step;
    }

    size_t glyphs = 0;
    bool acceptName = false;
    BitmapLabel::walkText(
        text,
        [&](const std::string& name) {
            kmfuzz::require(name.size() < length);
            acceptName = !acceptName;
            glyphs += acceptName ? 1 : 0;
            return acceptName;
        },
        [&](int32_t code) {
            kmfuzz::require(code > 0);
            ++glyphs;
        });
    // A brace group is scanned on its own, so after it the walk may split bytes into characters differently
    // from the plain decode above; every glyph still takes at least one byte.
    kmfuzz::require(glyphs <= length);
    return 0;
}
