#pragma once

// Event interface over XML documents: the receiver hears of each element start (with its attributes),
// element end and text run in document order.

#include <cstddef>

namespace gannet {

class GNSAXDelegator {
public:
    virtual ~GNSAXDelegator() = default;
    // attributes: name, value, name, value, ..., null; valid only during the call.
    virtual void startElement(void* context, const char* name, const char** attributes) = 0;
    virtual void endElement(void* context, const char* name) = 0;
    virtual void textHandler(void* context, const char* text, int length) = 0;
};

class GNSAXParser {
public:
    GNSAXParser() = default;
    virtual ~GNSAXParser() = default;

    // The encoding name is not used.
    bool init(const char* encoding);
    void setDelegator(GNSAXDelegator* delegator) { mDelegator = delegator; }
    GNSAXDelegator* getDelegator() const { return mDelegator; }

    // Malformed XML gives false, an error line and no events.
    bool parse(const char* xmlData, size_t dataLength);
    // False when the file is missing or empty.
    bool parse(const char* fileName);
    // False when the text is null or empty.
    bool parseString(const char* text);

private:
    GNSAXDelegator* mDelegator = nullptr;
};

} // namespace gannet
