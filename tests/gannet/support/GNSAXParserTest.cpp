/*
 * Feeds small XML texts to GNSAXParser and compares the callbacks it makes with a list of expected
 * lines. An EventRecorder is set as the delegator before parsing and turns each callback into one
 * string, so order and content are checked together. The accepting tests cover event order, the
 * context pointer, an explicit byte count and lookup through the search paths. The rejecting tests
 * also require that no event was delivered, so a receiver never sees part of a bad document.
 */
#include "gannet/support/GNSAXParser.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// Writes each event as one line of text.
class EventRecorder : public GNSAXDelegator {
public:
    // The attributes arrive as one array of alternating names and values that ends with a null
    // pointer. The loop flattens them, so width="10" height="20" becomes " width 10 height 20".
    // The array itself is dereferenced at once, so it must not be null even for an element without
    // attributes.
    void startElement(void* context, const char* name, const char** attributes) override {
        contexts.push_back(context);
        std::string event = std::string("start ") + name;
        for (const char** attribute = attributes; *attribute; ++attribute) {
            event += std::string(" ") + *attribute;
        }
        events.push_back(event);
    }
    void endElement(void* context, const char* name) override {
        contexts.push_back(context);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* context, const char* text, int length) override {
        contexts.push_back(context);
        // The text is cut by its length and not by a terminating zero. The closing bar makes
        // trailing spaces visible in a failed comparison.
        events.push_back("text " + std::string(text, static_cast<size_t>(length)) + "|");
    }

    std::vector<std::string> events;
    // Holds one entry per event, in the same order as events.
    std::vector<void*> contexts;
};

using Events = std::vector<std::string>;

} // namespace

TEST(GNSAXParserTest, DeliversEventsInDocumentOrder) {
    struct Case {
        const char* name;
        const char* xml;
        Events expected;
    };
    const Case cases[] = {
        {"two attributes", "<map width=\"10\" height=\"20\"/>", {"start map width 10 height 20", "end map"}},
        {"self-closing element", "<a><b/></a>", {"start a", "start b", "end b", "end a"}},
        {"entity resolved", "<t>fish &amp; chips</t>", {"start t", "text fish & chips|", "end t"}},
        {"text after a child",
         "<a>x<b>y</b>z</a>",
         {"start a", "text x|", "start b", "text y|", "end b", "text z|", "end a"}},
        {"white space kept", "<a>  two  spaces </a>", {"start a", "text   two  spaces |", "end a"}},
        {"declaration and comment ignored", "<?xml version=\"1.0\"?><!-- note --><a/>", {"start a", "end a"}},
        {"white space around the root", " \n<a/>\n ", {"start a", "end a"}},
    };
    for (const Case& c : cases) {
        // A new parser and recorder for each case keep the events of one case out of the next.
        GNSAXParser parser;
        EventRecorder recorder;
        // The other tests parse without calling init(), so it is not a precondition of parsing.
        EXPECT_TRUE(parser.init("UTF-8"));
        parser.setDelegator(&recorder);
        EXPECT_TRUE(parser.parseString(c.xml)) << c.name;
        EXPECT_EQ(recorder.events, c.expected) << c.name;
    }
}

TEST(GNSAXParserTest, ContextIsTheParser) {
    GNSAXParser parser;
    EventRecorder recorder;
    parser.setDelegator(&recorder);
    parser.parseString("<a>t</a>");
    // The start, the text and the end make three events. The assertion stops the test here on
    // another count, since the loop below would pass on an empty list.
    ASSERT_EQ(recorder.contexts.size(), 3u);
    for (void* context : recorder.contexts) {
        EXPECT_EQ(context, &parser);
    }
}

TEST(GNSAXParserTest, ParsesExactlyTheGivenBytes) {
    GNSAXParser parser;
    EventRecorder recorder;
    parser.setDelegator(&recorder);
    const std::string text = "<a/><b/>";
    // Four bytes cover just "<a/>". Reading on would meet a second root, which is an error, so
    // success shows that the length is respected.
    EXPECT_TRUE(parser.parse(text.data(), 4));
    EXPECT_EQ(recorder.events, (Events{"start a", "end a"}));
}

// Several cases go wrong only after well-formed elements, as "<a/>junk" does. No event may come
// out even then, so the whole document has to be checked before the first callback.
TEST(GNSAXParserTest, MalformedXmlIsFalseWithoutEvents) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += "<a>";
    }
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"mismatched end", "<a><b></a>"},
        {"not xml", "plain words"},
        {"unclosed element", "<map><layer name=\"x\">"},
        {"unterminated attribute", "<a b=\"c/>"},
        {"attribute without quotes", "<a b=c/>"},
        {"duplicate attribute", "<a b=\"1\" b=\"2\"/>"},
        {"mismatched end after an unknown entity", "<a>&bogus;</b>"},
        {"second root left open", "<a/><b>"},
        {"two roots", "<a/><b/>"},
        {"text before the root", "junk<a/>"},
        {"text after the root", "<a/>junk"},
        {"declaration only", "<?xml version=\"1.0\"?>"},
        {"comment only", "<!-- nothing -->"},
        {"deep nesting", deep},
        {"end tag only", "</a>"},
    };
    for (const Case& c : cases) {
        GNSAXParser parser;
        EventRecorder recorder;
        parser.setDelegator(&recorder);
        kmtest::LogCapture log;
        EXPECT_FALSE(parser.parseString(c.xml.c_str())) << c.name;
        EXPECT_TRUE(recorder.events.empty()) << c.name;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the log begins with this prefix.
        EXPECT_EQ(log.take().rfind("Gannet: Error: gannet: GNSAXParser: ", 0), 0u) << c.name;
    }
}

TEST(GNSAXParserTest, MissingEmptyOrNullInputIsFalseWithoutEvents) {
    kmtest::TemporaryFolder folder;
    GNSAXParser parser;
    EventRecorder recorder;
    parser.setDelegator(&recorder);
    kmtest::LogCapture log;
    EXPECT_FALSE(parser.parse(folder.path("missing.xml").c_str()));
    EXPECT_FALSE(parser.parse(folder.write("empty.xml", std::string()).c_str()));
    EXPECT_FALSE(parser.parseString(""));
    EXPECT_FALSE(parser.parseString(nullptr));
    EXPECT_FALSE(parser.parse(nullptr, 4));
    EXPECT_FALSE(parser.parse(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(recorder.events.empty());
}

TEST(GNSAXParserTest, ParsesAFileFoundThroughTheSearchPaths) {
    kmtest::ResourceFolders folders;
    folders.addResource("gfx-hd/maps/keymap.xml", "<keymap><key id=\"1\"/></keymap>");
    // The path parsed below leaves out "gfx-hd/", so the search path has to supply it.
    GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    GNSAXParser parser;
    EventRecorder recorder;
    parser.setDelegator(&recorder);
    EXPECT_TRUE(parser.parse("maps/keymap.xml"));
    EXPECT_EQ(recorder.events, (Events{"start keymap", "start key id 1", "end key", "end keymap"}));
}

TEST(GNSAXParserTest, MalformedFileIsFalse) {
    kmtest::ResourceFolders folders;
    folders.addResource("broken.xml", "<keymap><key id=\"1\"></keymap>");
    GNSAXParser parser;
    EventRecorder recorder;
    parser.setDelegator(&recorder);
    kmtest::LogCapture log;
    EXPECT_FALSE(parser.parse("broken.xml"));
    EXPECT_NE(log.take().find("GNSAXParser"), std::string::npos);
    EXPECT_TRUE(recorder.events.empty());
}

// With no delegator set, the attribute, the text and the end tag would each reach a callback, and
// parsing must still succeed.
TEST(GNSAXParserTest, ParsingWithoutReceiverIsHarmless) {
    GNSAXParser parser;
    EXPECT_TRUE(parser.parseString("<a b=\"c\">d</a>"));
}
