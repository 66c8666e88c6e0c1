/*
 * Checks how key map XML becomes the list of key maps a connector holds, and how that list answers
 * for vendor and product ids. The tests write the text as the packaged file, the cached download
 * or both, then initialise a dummy backend, which reads them; only the number reader is called
 * directly. The fixture keeps the connector for as long as a test uses the plain pointers it
 * returned.
 */
#include "service/input/KeyMapParser.h"

#include "service/input/InputBackendDummy.h"
#include "support/LogCapture.h"
#include "support/InputRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvutil::KeyMap;

namespace {

class KeyMapParserTest : public kmtest::InputServiceTest {
protected:
    // The key maps a module set-up reads from these files.
    std::vector<KeyMap*> loaded(const std::string& packaged, const std::string& cached = "") {
        // An empty text means that no file is written, not that an empty one is. A file from an
        // earlier call in the same test would stay in place.
        if (!packaged.empty()) {
            folders.addResource("keymap.xml", packaged);
        }
        if (!cached.empty()) {
            folders.writable.write("mvinternal_remote_keymap.xml", cached);
        }
        connector = std::make_unique<mvinternal::InputBackendDummy>("InputProvider");
        EXPECT_TRUE(connector->init());
        return connector->getKeyMaps();
    }
    // "vendor/product name layout flags" per map, in list order.
    static std::vector<std::string> described(const std::vector<KeyMap*>& keyMaps) {
        // A map without a name leaves two blanks in a row, as in "c/3  0 0".
        std::vector<std::string> lines;
        for (KeyMap* keyMap : keyMaps) {
            lines.push_back(keyMap->getVendorId() + "/" + keyMap->getProductId() + " " + keyMap->getName() + " " +
                            std::to_string(keyMap->getLayout()) + " " + std::to_string(keyMap->getFlags()));
        }
        return lines;
    }
    static std::string wrapped(const std::string& elements) { return "<keyMaps>" + elements + "</keyMaps>"; }

    std::unique_ptr<mvinternal::InputBackendDummy> connector;
};

TEST_F(KeyMapParserTest, WithoutFilesOnlyTheGenericMapServesEveryId) {
    const std::vector<KeyMap*> keyMaps = loaded("");
    // The generic map stands in only when no map could be read; the lists read from good files
    // below do not contain it.
    EXPECT_EQ(described(keyMaps), std::vector<std::string>({"0000/0000 Generic Controller 0 1"}));
    KeyMap* generic = keyMaps.front();
    EXPECT_TRUE(generic->isGeneric());
    EXPECT_EQ(connector->findKeyMap("045e", "028e"), generic);
    EXPECT_EQ(connector->getInternalDevice()->getKeyMap(), generic);
    // Each code is looked up both as a button and as an axis, and 0 means not mapped. 306 lies
    // between mapped button codes and is neither.
    const struct {
        int32_t code;
        int32_t button;
        int32_t axis;
    } entries[] = {{304, 6, 0}, {305, 8, 0}, {307, 7, 0}, {308, 5, 0}, {310, 9, 0}, {311, 10, 0}, {317, 11, 0},
                   {318, 12, 0}, {0, 0, 1},  {1, 0, 2},   {11, 0, 3},  {14, 0, 4},  {17, 0, 5},  {18, 0, 6},
                   {306, 0, 0}};
    for (const auto& entry : entries) {
        EXPECT_EQ(generic->getButton(entry.code), entry.button) << entry.code;
        EXPECT_EQ(generic->getAxis(entry.code), entry.axis) << entry.code;
    }
}

TEST_F(KeyMapParserTest, ListsFollowTheFileRules) {
    // A repeated id pair drops the earlier map and puts the new one last, so b/2 moves to the
    // front. A layout in the wrong case counts as 0, like none at all. A flags number too large
    // for 32 bits leaves the 3 read before it, while flags without a value sets 0. After malformed
    // XML even the map already read is discarded, and the generic one takes over.
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> maps;
    } cases[] = {
        {"equal ids leave the later at the end",
         wrapped(R"(<keyMap vendorId="a" productId="1" name="first"/><keyMap vendorId="b" productId="2" name="b"/>)"
                 R"(<keyMap vendorId="a" productId="1" name="second"/>)"),
         {"b/2 b 0 0", "a/1 second 0 0"}},
        {"a map needs both ids, not empty",
         wrapped(R"(<keyMap vendorId="a" name="x"/><keyMap productId="1"/><keyMap vendorId="" productId="1"/>)"
                 R"(<keyMap vendorId="c" productId="3"/>)"),
         {"c/3  0 0"}},
        {"layouts compare case included",
         wrapped(R"(<keyMap vendorId="a" productId="1" layout="xbox"/><keyMap vendorId="a" productId="2" layout="XBOX"/>)"
                 R"(<keyMap vendorId="a" productId="3" layout="playstation"/><keyMap vendorId="a" productId="4" layout="ouya"/>)"
                 R"(<keyMap vendorId="a" productId="5" layout="apple"/><keyMap vendorId="a" productId="6" layout="samsung_ei_gp20"/>)"),
         {"a/1  1 0", "a/2  0 0", "a/3  2 0", "a/4  3 0", "a/5  4 0", "a/6  5 0"}},
        {"flags, nested, any element around",
         R"(<root><x><keyMap vendorId="a" productId="1"><flags value="3"/></keyMap></x><flags value="99999999999"/></root>)",
         {"a/1  0 3"}},
        {"flags without a value are 0",
         wrapped(R"(<keyMap vendorId="a" productId="1"><flags value="1"/><flags/></keyMap>)"), {"a/1  0 0"}},
        {"malformed XML gives nothing", "<keyMaps><keyMap vendorId=\"a\" productId=\"1\">", {"0000/0000 Generic Controller 0 1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(described(loaded(c.file)), c.maps) << c.name;
        // loaded() builds the new connector before its assignment frees the old one, so the old
        // one is dropped here to keep the two from overlapping.
        connector.reset();
    }
}

TEST_F(KeyMapParserTest, MappingElementsGoToTheCurrentMapWithinRange) {
    // The mapping elements stand beside the key maps, not inside them, so the order in the file
    // decides where they go. Code 1 comes before any map and is lost. The element with only
    // vendorId "b" opens no map, so code 3 still goes to a/1.
    const std::vector<KeyMap*> keyMaps = loaded(wrapped(
        R"(<button scanCode="1" keyCode="6"/>)"
        R"(<keyMap vendorId="a" productId="1"/>)"
        R"(<button scanCode="2" keyCode="5"/>)"
        R"(<keyMap vendorId="b"/>)"
        R"(<button scanCode="3" keyCode="8"/>)"
        R"(<button scanCode="4" keyCode="0"/><button scanCode="5" keyCode="16"/><button scanCode="6" keyCode="15"/>)"
        R"(<button scanCode="-1" keyCode="6"/><button keyCode="6"/><button scanCode="7"/>)"
        R"(<button scanCode="  +8xyz" keyCode=" 9 "/><button scanCode="9" keyCode="abc"/>)"
        R"(<button scanCode="2147483648" keyCode="6"/><button scanCode="10" keyCode="-4294967290"/>)"
        R"(<button scanCode="11" keyCode="6"/><button scanCode="11" keyCode="7"/>)"
        R"(<axis scanCode="20" axis="6"/><axis scanCode="21" axis="7"/><axis scanCode="22" axis="0"/>)"
        R"(<buttonToAxis scanCode="30" axis="5"/><buttonToAxis scanCode="31" axis="9"/>)"
        R"(<axisToButton scanCode="40" keyCodeNegative="3" keyCodePositive="4"/>)"
        R"(<axisToButton scanCode="41" keyCodeNegative="3"/><axisToButton scanCode="42" keyCodeNegative="3" keyCodePositive="16"/>)"));
    ASSERT_EQ(keyMaps.size(), 1u);
    const KeyMap* keyMap = keyMaps.front();
    // Buttons run from 1 to 15, so key codes 0 and 16 map nothing and 15 does. "  +8xyz" reads as
    // 8 and " 9 " as 9, while "abc" reads as 0, which is no button. Code 10 guards against
    // wrapping: -4294967290 cut to 32 bits would be 6, a valid button. Code 11 is given twice and
    // the later 7 wins.
    const struct {
        int32_t code;
        int32_t button;
    } buttons[] = {{1, 0}, {2, 5}, {3, 8}, {4, 0}, {5, 0}, {6, 15}, {7, 0}, {8, 9}, {9, 0}, {10, 0}, {11, 7}};
    for (const auto& b : buttons) {
        EXPECT_EQ(keyMap->getButton(b.code), b.button) << b.code;
    }
    EXPECT_EQ(keyMap->getAxis(20), 6);
    EXPECT_EQ(keyMap->getAxis(21), 0) << "axis 7 is none";
    EXPECT_EQ(keyMap->getAxis(22), 0);
    EXPECT_EQ(keyMap->getButtonAxis(30), 5);
    // Axis 9 is outside 1 to 6, so the key gets no axis at all.
    EXPECT_EQ(keyMap->getButtonAxis(31), 0);
    EXPECT_EQ(keyMap->getAxisButtons(40).negative, 3);
    EXPECT_EQ(keyMap->getAxisButtons(40).positive, 4);
    EXPECT_EQ(keyMap->getAxisButtons(41).negative, 0) << "both buttons or none";
    // The negative button 3 is valid by itself, but the positive 16 is out of range and takes the
    // whole entry with it.
    EXPECT_EQ(keyMap->getAxisButtons(42).negative, 0);
}

TEST_F(KeyMapParserTest, NumbersReadLikeAtoiButOutOfRangeIsRefused) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit. Text without digits is a successful 0. Only a value outside 32 bits is refused, so
    // 2147483647 is read and 2147483648 is not.
    const struct {
        const char* text;
        bool read;
        int32_t value;
    } cases[] = {{"42", true, 42},          {"  -7", true, -7},           {"+3abc", true, 3},
                 {"abc", true, 0},          {"", true, 0},                {"2147483647", true, 2147483647},
                 {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"-2147483649", false, 0},
                 {"99999999999999999999999", false, 0}};
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(mvinternal::KeyMapParser::readNumber(c.text, &value), c.read) << c.text;
        // What the output holds after a refusal is not checked, so callers can rely only on the
        // returned false.
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(KeyMapParserTest, TheCachedDownloadReplacesPackagedMapsOfTheSameIds) {
    const std::vector<KeyMap*> keyMaps =
        loaded(wrapped(R"(<keyMap vendorId="a" productId="1" name="packaged"/><keyMap vendorId="b" productId="2" name="kept"/>)"),
               wrapped(R"(<keyMap vendorId="a" productId="1" name="downloaded"/>)"));
    // The download is read after the packaged file, so its a/1 takes the old one's place in the
    // lookup but stands at the end. That makes b/2 the first map, which unknown ids and the
    // internal device get.
    EXPECT_EQ(described(keyMaps), std::vector<std::string>({"b/2 kept 0 0", "a/1 downloaded 0 0"}));
    EXPECT_EQ(connector->findKeyMap("a", "1")->getName(), "downloaded");
    EXPECT_EQ(connector->findKeyMap("zz", "1")->getName(), "kept") << "unknown ids get the list's first map";
    EXPECT_EQ(connector->getInternalDevice()->getKeyMap()->getName(), "kept");
}

TEST_F(KeyMapParserTest, AKeyMapFileOverOneMebibyteIsRefused) {
    std::string big = wrapped(R"(<keyMap vendorId="a" productId="1"/>)");
    // The blanks go in before the closing tag, so the XML stays well formed and only its size can
    // be the reason for the refusal. The limit's worth of blanks plus the elements is just over
    // the limit.
    big.insert(big.size() - std::string("</keyMaps>").size(),
               std::string(mvinternal::InputConnector::kMaxKeyMapFileSize, ' '));
    // Set up before loading, so that the message naming the file is caught.
    kmtest::LogCapture log;
    EXPECT_EQ(described(loaded(big)), std::vector<std::string>({"0000/0000 Generic Controller 0 1"}));
    EXPECT_NE(log.take().find("keymap.xml"), std::string::npos);
}

} // namespace
