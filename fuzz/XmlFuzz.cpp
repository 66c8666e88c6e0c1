// The SAX parser takes any bytes; the events it delivers must describe a well-formed document, and a
// failed parse delivers none.
#include "FuzzSupport.h"
#include "gannet/support/GNSAXParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using gannet::GNSAXDelegator;
using gannet::GNSAXParser;

namespace {

// Keeps a stack of open element names during the parse, so that an end event must match the
// innermost start event; the stack and the event count are read once the parse is over.
class CheckingDelegator : public GNSAXDelegator {
public:
    void startElement(void*, const char* name, const char** attributes) override {
        ++events;
        size_t count = 0;
        while (attributes[count]) {
            // The length takes in the terminating zero as well as the text.
            kmfuzz::readBufferEnds(reinterpret_cast<const unsigned char*>(attributes[count]),
                                   std::strlen(attributes[count]) + 1);
            ++count;
        }
        // Names and values alternate up to the closing null, so two attributes give four pointers
        // and an odd count means a name without a value.
        if (count % 2 != 0) {
            std::abort();
        }
        open.push_back(name);
    }
    void endElement(void*, const char* name) override {
        ++events;
        if (open.empty() || open.back() != name) {
            std::abort();
        }
        open.pop_back();
    }
    void textHandler(void*, const char* text, int length) override {
        ++events;
        // An empty stack here means text outside the root element; a strlen below the given length
        // means a zero byte within the text.
        if (open.empty() || length < 0 || std::strlen(text) != static_cast<size_t>(length)) {
            std::abort();
        }
    }

    std::vector<std::string> open;
    size_t events = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GNSAXParser parser;
    CheckingDelegator delegator;
    parser.setDelegator(&delegator);
    const bool parsed = parser.parse(reinterpret_cast<const char*>(data), size);
    // The event count catches a failed parse whose elements were all closed again, which the stack
    // alone would miss.
    if (!delegator.open.empty() || (!parsed && delegator.events > 0)) {
        std::abort();
    }
    return 0;
}
