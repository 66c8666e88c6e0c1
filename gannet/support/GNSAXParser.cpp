/*
 * Reads a whole document into a tinyxml2 tree, checks its shape, and then walks the tree to send
 * start, text and end events to the receiver. The file and string entry points both lead to the
 * overload that takes bytes and a length, so the checks are the same for all of them. The receiver
 * is looked up again at each event, so one set or cleared inside a callback takes effect from the
 * next event.
 */
#include "gannet/support/GNSAXParser.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

namespace gannet {

// Turns a walk of a parsed document into the parser's receiver events.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(GNSAXParser* parser) : mParser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override {
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute;
             attribute = attribute->Next()) {
            attributes.push_back(attribute->Name());
            attributes.push_back(attribute->Value());
        }
        // Ends the list, since no count is passed: one attribute gives name, value, null, and an
        // element without attributes gives just the null.
        attributes.push_back(nullptr);
        if (GNSAXDelegator* delegator = mParser->getDelegator()) {
            delegator->startElement(mParser, element.Value(), attributes.data());
        }
        // False here would make tinyxml2 skip the element's children.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        if (GNSAXDelegator* delegator = mParser->getDelegator()) {
            delegator->endElement(mParser, element.Value());
        }
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        if (GNSAXDelegator* delegator = mParser->getDelegator()) {
            const char* value = text.Value();
            delegator->textHandler(mParser, value, static_cast<int>(std::strlen(value)));
        }
        return true;
    }

private:
    GNSAXParser* mParser;
};

bool GNSAXParser::init(const char* encoding) {
    (void)encoding;
    return true;
}

bool GNSAXParser::parse(const char* xmlData, size_t dataLength) {
    // The first argument has entities decoded before the receiver sees them; the second keeps runs
    // of white space in text instead of collapsing them.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Nothing of a malformed document is delivered: a reader would act on part of it.
    if (!xmlData || document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        gnLogError("gannet: GNSAXParser: %s", xmlData ? document.ErrorStr() : "no data");
        return false;
    }
    // tinyxml2 accepts a document without an element, with several, or with text beside them; XML does not.
    int rootElements = 0;
    bool textOutsideRoot = false;
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        // Comments and declarations are neither elements nor text, so they may stand beside the
        // root.
        rootElements += node->ToElement() ? 1 : 0;
        textOutsideRoot = textOutsideRoot || node->ToText();
    }
    if (rootElements != 1 || textOutsideRoot) {
        gnLogError("gannet: GNSAXParser: the document needs one root element and no text outside it");
        return false;
    }
    XmlSaxHander handler(this);
    document.Accept(&handler);
    return true;
}

bool GNSAXParser::parse(const char* fileName) {
    if (!fileName) {
        return false;
    }
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    // tinyxml2 parses its own copy and the events have ended by the time this returns, so the
    // buffer can then be freed.
    const bool parsed = bytes && size > 0 && parse(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    return parsed;
}

bool GNSAXParser::parseString(const char* text) {
    if (!text || !*text) {
        return false;
    }
    return parse(text, std::strlen(text));
}

} // namespace gannet
