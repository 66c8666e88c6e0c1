/*
 * Checks reading property lists, XML and binary, into the engine's containers, and writing them
 * back as files. Small helpers assemble input bytes, broken ones included. Most tests pass them
 * through the engine and compare a text form of the resulting containers, while the tests for
 * errors and memory call the parser directly to see its reason or its values. Each test has its
 * own autorelease pool and its own resource and writable folders. Log capture shows which failures
 * are reported and which pass silently.
 */
#include "gannet/support/GNPropertyList.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNFileUtils.h"
#include "support/AllocatedBytes.h"
#include "support/BinaryPropertyList.h"
#include "support/ContainerText.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::describe;

namespace {

// The body follows the opening tag directly, so an empty body gives a <plist> with no content at
// all.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// ---- Binary property lists assembled object by object (two-byte offsets, one-byte references) ----

std::string ascii(const std::string& text) {
    // The low four bits of the marker hold the length, so "count" starts with 0x55. Texts must
    // stay under 15 characters, since 15 there means that a separate length follows.
    return std::string(1, static_cast<char>(0x50 | text.size())) + text;
}
std::string smallInteger(int value) {
    // Marker 0x10 announces an integer of one byte: 7 becomes 10 07. Larger values than a byte
    // holds would be cut.
    return std::string{'\x10', static_cast<char>(value)};
}
// Each reference is the index of an object in the list given to bplist, stored in one byte, so
// indexes end at 255.
std::string references(unsigned char marker, const std::vector<int>& refs) {
    std::string out(1, static_cast<char>(marker));
    for (int ref : refs) {
        out += static_cast<char>(ref);
    }
    return out;
}
std::string array(const std::vector<int>& refs) {
    // The count shares the marker byte, which limits this helper to 14 elements. Longer arrays are
    // spelled out by hand in the tests.
    return references(0xA0 | refs.size(), refs);
}
// All key references come first, then all value references, and the marker counts pairs: dict({1,
// 2}, {3, 3}) gives D2 01 02 03 03. Both lists must have the same length.
std::string dict(const std::vector<int>& keys, const std::vector<int>& values) {
    std::vector<int> refs = keys;
    refs.insert(refs.end(), values.begin(), values.end());
    return references(0xD0 | keys.size(), refs);
}

// Overwrites eight bytes, highest first. The string must already reach to at + 8.
void putBigEndian(std::string* out, size_t at, uint64_t value) {
    for (int i = 7; i >= 0; --i) {
        (*out)[at + static_cast<size_t>(7 - i)] = static_cast<char>(value >> (8 * i));
    }
}

// Lays out header, objects, offset table and a 32-byte trailer. For a one-pair dictionary with
// keys and values "a" and "b", the objects start at 8, 11 and 13, the table at 15 and the trailer
// at 21, which makes 53 bytes.
std::string bplist(const std::vector<std::string>& objects, uint64_t top = 0) {
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const size_t table = out.size();
    for (size_t offset : offsets) {
        // Two bytes for each offset, so an object must start below 65536.
        out += static_cast<char>(offset >> 8);
        out += static_cast<char>(offset & 0xFF);
    }
    std::string trailer(32, '\0');
    // The sizes of an offset and of a reference. They must agree with the table written above and
    // with the one-byte references of the helpers.
    trailer[6] = 2;
    trailer[7] = 1;
    putBigEndian(&trailer, 8, objects.size());
    putBigEndian(&trailer, 16, top);
    putBigEndian(&trailer, 24, table);
    return out + trailer;
}

// The trailer's fields, counted from the end of the file.
std::string withTrailerField(std::string bytes, size_t fieldOffset, uint64_t value, size_t width = 8) {
    // Offsets 6 and 7 are the one-byte sizes and need width 1. Offsets 8, 16 and 24 are the
    // eight-byte object count, top object and table position.
    const size_t at = bytes.size() - 32 + fieldOffset;
    if (width == 1) {
        bytes[at] = static_cast<char>(value);
    } else {
        putBigEndian(&bytes, at, value);
    }
    return bytes;
}

// Written by an independent writer (Python's plistlib): {"frames": {"tank.png": {"x": 7, "flag": true,
// "off": false, "r": 0.5, "name": "héllo 😀"}}, "list": [1, [2, {"k": "v"}], -3, 18446744073709551615],
// "blob": <data>, "when": <date>}.
const std::string kForeignBinaryPlist(
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd4\x01\x02\x03\x04\x05\x12\x1b\x1c\x56\x66\x72\x61\x6d\x65\x73"
    "\x54\x6c\x69\x73\x74\x54\x62\x6c\x6f\x62\x54\x77\x68\x65\x6e\xd1\x06\x07\x58\x74\x61\x6e\x6b\x2e"
    "\x70\x6e\x67\xd5\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x51\x78\x54\x66\x6c\x61\x67\x53\x6f\x66"
    "\x66\x51\x72\x54\x6e\x61\x6d\x65\x10\x07\x09\x08\x23\x3f\xe0\x00\x00\x00\x00\x00\x00\x68\x00\x68"
    "\x00\xe9\x00\x6c\x00\x6c\x00\x6f\x00\x20\xd8\x3d\xde\x00\xa4\x13\x14\x19\x1a\x10\x01\xa2\x15\x16"
    "\x10\x02\xd1\x17\x18\x51\x6b\x51\x76\x13\xff\xff\xff\xff\xff\xff\xff\xfd\x14\x00\x00\x00\x00\x00"
    "\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\x42\x00\x01\x33\x41\xc1\xde\x0c\x40\x00\x00\x00\x08"
    "\x11\x18\x1d\x22\x27\x2a\x33\x3e\x40\x45\x49\x4b\x50\x52\x53\x54\x5d\x6e\x73\x75\x78\x7a\x7d\x7f"
    "\x81\x8a\x9b\x9e\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x1d\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xa7",
    228);

class GNPropertyListTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // What the engine makes of property-list bytes.
    std::string read(const std::string& bytes) {
        // The size is passed along because binary lists contain zero bytes. Input that cannot be
        // read comes back as "{}", the same text as for an empty dictionary.
        GNDictionary* dictionary = GNDictionary::createWithContentsOfData(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return describe(dictionary);
    }

    kmtest::ResourceFolders folders;
};

} // namespace

// Values become strings in their shortest form, not as they were typed: " +007 " turns into "7"
// and a real of 2 into "2". Booleans become "1" and "0".
TEST_F(GNPropertyListTest, NumbersAndBooleansArriveAsTheirDecimalText) {
    const std::string xml = plist("<dict><key>count</key><integer>7</integer><key>on</key><true/>"
                                  "<key>off</key><false/><key>half</key><real>0.5</real>"
                                  "<key>two</key><real>2</real><key>minus</key><integer>-12</integer>"
                                  "<key>padded</key><integer> +007 </integer></dict>");
    EXPECT_EQ(read(xml),
              "{count=\"7\",on=\"1\",off=\"0\",half=\"0.5\",two=\"2\",minus=\"-12\",padded=\"7\"}");

    // Objects 1 to 3 are the keys and 4 to 6 their values. 0x09 is true, and 0x23 starts an
    // eight-byte real whose bytes 3F E0 and zeros mean 0.5. That string needs its explicit length
    // of 9 because of the zeros.
    const std::string binary = bplist({dict({1, 2, 3}, {4, 5, 6}), ascii("count"), ascii("on"), ascii("half"),
                                       smallInteger(7), "\x09", std::string("\x23\x3f\xe0\0\0\0\0\0\0", 9)});
    EXPECT_EQ(read(binary), "{count=\"7\",on=\"1\",half=\"0.5\"}");
}

// A dictionary loses the whole entry, key included, and an array closes the gap, so positions
// after a left-out element shift.
TEST_F(GNPropertyListTest, DataAndDatesAreLeftOut) {
    const std::string xml =
        plist("<dict><key>a</key><data>AAE=</data><key>b</key><date>2020-01-01T00:00:00Z</date>"
              "<key>c</key><array><data>AAE=</data><string>kept</string></array></dict>");
    EXPECT_EQ(read(xml), "{c=[\"kept\"]}");
}

TEST_F(GNPropertyListTest, NestedContainersAreConvertedAtEveryDepth) {
    const std::string xml =
        plist("<dict><key>frames</key><array><dict><key>rect</key><array><string>{1,2}</string>"
              "<array><integer>3</integer></array></array></dict><dict/></array></dict>");
    // The empty dictionary stays as an element of its own and is not dropped like data or dates.
    EXPECT_EQ(read(xml), "{frames=[{rect=[\"{1,2}\",[\"3\"]]},{}]}");
}

// Covers what the small helpers do not write, such as a negative number, UTF-16 text and the
// largest unsigned 64-bit number, which is above the signed range. The data and date entries
// vanish without a log line.
TEST_F(GNPropertyListTest, ReadsBinaryListsOfAnIndependentWriter) {
    kmtest::LogCapture log;
    EXPECT_EQ(
        read(kForeignBinaryPlist),
        "{frames={tank.png={x=\"7\",flag=\"1\",off=\"0\",r=\"0.5\",name=\"h\xc3\xa9llo \xf0\x9f\x98\x80\"}},"
        "list=[\"1\",[\"2\",{k=\"v\"}],\"-3\",\"18446744073709551615\"]}");
    EXPECT_EQ(log.take(), "");
}

TEST_F(GNPropertyListTest, BinaryKeyThatIsNotAStringIsReportedAndLeftOut) {
    kmtest::LogCapture log;
    // Both keys refer to the same value, object 3. Only the pair whose key is the integer 5 is
    // lost, and the rest of the dictionary survives.
    EXPECT_EQ(read(bplist({dict({1, 2}, {3, 3}), smallInteger(5), ascii("name"), ascii("v")})),
              "{name=\"v\"}");
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: The key should be a string!\n");
}

TEST_F(GNPropertyListTest, BinaryUtf16TextBecomesUtf8) {
    // "é", a surrogate pair for U+1F600, and a lone high surrogate.
    const std::string text("\x64\x00\xe9\xd8\x3d\xde\x00\xd8\x00", 9);
    // The marker 0x64 announces four UTF-16 units. The pair D83D DE00 joins into one character of
    // four UTF-8 bytes, and the unpaired D800 becomes the replacement character EF BF BD.
    EXPECT_EQ(read(bplist({dict({1}, {2}), ascii("t"), text})),
              "{t=\"\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\"}");
}

// Blank text counts only inside strings and keys, and the indentation between elements is ignored.
// The string holding \r\n arrives as \n because XML itself turns line ends into \n. The
// commented-out string must leave no trace, and markup inside CDATA is plain text.
TEST_F(GNPropertyListTest, WhiteSpaceInStringsAndKeysOfOtherWritersIsKeptExactly) {
    // As another tool writes it: indented, blank texts as they are.
    const std::string xml = plist("\n<dict>\n\t<key>spaces</key>\n\t<string>  </string>\n"
                                  "\t<key>line</key>\n\t<string>\n</string>\n"
                                  "\t<key> </key>\n\t<string>blank key</string>\n"
                                  "\t<key>crlf</key>\n\t<string>\r\n</string>\n"
                                  "\t<key>tabs</key>\n\t<string>\t \t</string>\n"
                                  "\t<key>padded</key>\n\t<string> a </string>\n"
                                  "\t<key>empty</key>\n\t<string></string>\n"
                                  "\t<key>cdata</key>\n\t<string><![CDATA[<key> </key>]]></string>\n"
                                  "\t<!-- <string> </string> -->\n"
                                  "</dict>\n");
    kmtest::LogCapture log;
    EXPECT_EQ(read(xml),
              "{spaces=\"  \",line=\"\n\", =\"blank key\",crlf=\"\n\",tabs=\"\t \t\",padded=\" a \","
              "empty=\"\",cdata=\"<key> </key>\"}");
    EXPECT_EQ(log.take(), "");
}

TEST_F(GNPropertyListTest, BinaryListsMayReferToOneObjectFromManyPlaces) {
    // The top dictionary's "units" holds 100 references to one dictionary, whose keys and values are
    // shared too: equal strings and numbers are stored once.
    const std::string hundredReferences = std::string("\xaf\x10\x64") + std::string(100, '\x03');
    // The units array is object 2: its marker 0xAF says that the count follows as an integer, here
    // 0x64 for 100, and then come 100 references to object 3. Object 5, "tank", serves as a value
    // in both dictionaries.
    const std::string bytes = bplist({dict({1, 4}, {2, 5}), ascii("units"), hundredReferences,
                                      dict({4, 6}, {5, 5}), ascii("kind"), ascii("tank"), ascii("name")});
    std::string unit = "{kind=\"tank\",name=\"tank\"}";
    std::string units;
    for (int i = 0; i < 100; ++i) {
        units += (i ? "," : "") + unit;
    }
    kmtest::LogCapture log;
    EXPECT_EQ(read(bytes), "{units=[" + units + "],kind=\"tank\"}");
    EXPECT_EQ(log.take(), "");
}

TEST_F(GNPropertyListTest, TopLevelThatIsNotADictionaryGivesAnEmptyDictionary) {
    kmtest::LogCapture log;
    // Reading from bytes gives an empty dictionary without a report. Reading the same from a file
    // gives null and an error instead.
    EXPECT_EQ(read(plist("<array><string>a</string></array>")), "{}");
    EXPECT_EQ(log.take(), "");
}

// Each input goes through twice: first straight to the parser for its reason, then through the
// engine, which must log that same reason and return an empty dictionary.
TEST_F(GNPropertyListTest, MalformedAndLyingInputsGiveAClearError) {
    // Object 0 is an array whose only element is object 0.
    std::string selfContaining = bplist({array({0})});
    std::string exploding;
    {
        // Every array refers twice to the next one: a small file that would copy out to 2^40 strings.
        std::vector<std::string> objects;
        // Objects 0 to 39 are arrays and object 40 is the string, so the nesting alone is
        // harmless. It is the doubling at each of the 40 levels that must be caught.
        for (int i = 0; i < 40; ++i) {
            objects.push_back(array({i + 1, i + 1}));
        }
        objects.push_back(ascii("x"));
        exploding = bplist(objects);
    }
    std::vector<std::string> chain;
    // No sharing here, just 150 arrays one inside another, to reach the depth limit.
    for (int i = 0; i < 150; ++i) {
        chain.push_back(array({i + 1}));
    }
    chain.push_back(ascii("x"));
    // A chain of 60 arrays, read first near the top, then again at the end of a chain of 50: deeper than
    // the limit where it is held the second time.
    std::vector<std::string> sharedChain = {array({51, 1})};
    for (int i = 1; i < 110; ++i) {
        sharedChain.push_back(array({i + 1}));
    }
    sharedChain.push_back(ascii("x"));
    // A correct file with three objects, spoiled in one trailer field at a time. Top index 3 is
    // therefore the first that does not exist.
    const std::string valid = bplist({dict({1}, {2}), ascii("a"), ascii("b")});

    struct Case {
        const char* name;
        std::string bytes;
        // Only a part of the message. An empty string accepts any reason, and the loop then still
        // demands that there is one.
        const char* reason;
    };
    // Some numbers sit just past a limit. -9999999999999999999 would fit 64 bits without its sign
    // but lies below the signed range. The 16-byte integer has a 1 at the end of its upper half,
    // which is 2^64. An empty last object starts where the offset table does. Markers 0x15 and
    // 0x21 announce 2^5 = 32 and 2^1 = 2 bytes. The lying lengths claim far more than the file
    // holds, up to 2^63 - 1 array elements.
    const Case cases[] = {
        {"no bytes", "", "no bytes"},
        {"not XML", "hello", "malformed XML"},
        {"unclosed", plist("<dict><key>a</key>"), "malformed XML"},
        {"wrong root", "<dict/>", "the root element is not <plist>"},
        {"empty plist", plist(""), "<plist> must hold exactly one value"},
        {"two values", plist("<string>a</string><string>b</string>"), "<plist> must hold exactly one value"},
        {"key without value", plist("<dict><key>a</key></dict>"), "<key>a</key> has no value"},
        {"value without key", plist("<dict><string>x</string></dict>"),
         "expected <key> in <dict>, found <string>"},
        {"letters in integer", plist("<integer>12x</integer>"), "malformed <integer>: \"12x\""},
        {"empty integer", plist("<integer></integer>"), "malformed <integer>"},
        {"huge integer", plist("<integer>99999999999999999999</integer>"), "<integer> out of range"},
        {"huge negative", plist("<integer>-9999999999999999999</integer>"), "<integer> out of range"},
        {"two points", plist("<real>1.2.3</real>"), "malformed <real>"},
        {"unknown element", plist("<dict><key>a</key><foo/></dict>"), "unknown element <foo>"},
        {"element in string", plist("<string>a<b/></string>"), "<string> holds an element"},
        {"deep XML", plist(repeated("<array>", 150) + repeated("</array>", 150)), ""},
        {"binary too short", "bplist00abc", "binary property list too short"},
        {"binary version", "bplist15" + std::string(40, '\0'), "unsupported binary property list version"},
        {"offset size 0", withTrailerField(valid, 6, 0, 1), "bad integer sizes"},
        {"reference size 9", withTrailerField(valid, 7, 9, 1), "bad integer sizes"},
        {"no objects", withTrailerField(valid, 8, 0), "bad object count"},
        {"top beyond count", withTrailerField(valid, 16, 3), "bad object count"},
        {"huge object count", withTrailerField(valid, 8, uint64_t{1} << 62),
         "offset table lies outside the file"},
        {"table beyond end", withTrailerField(valid, 24, 100000), "offset table lies outside the file"},
        {"table in header", withTrailerField(valid, 24, 2), "offset table lies outside the file"},
        {"object in the table", bplist({dict({1}, {2}), ascii("a"), std::string()}),
         "object lies outside the file"},
        {"missing object", bplist({array({5})}), "refers to a missing object"},
        {"array contains itself", selfContaining, "object contains itself"},
        {"shared too often", exploding, "shares its containers too often"},
        {"deep binary", bplist(chain), "nested too deeply"},
        {"deep through a shared chain", bplist(sharedChain), "nested too deeply"},
        {"array count lies", bplist({std::string("\xaf\x13\x7f\xff\xff\xff\xff\xff\xff\xff\x01", 11)}),
         "container runs past its end"},
        {"dict count lies", bplist({std::string("\xdf\x10\x7f\x01\x01", 5)}), "container runs past its end"},
        {"string length lies", bplist({std::string("\x5f\x10\xff", 3) + "abc"}), "string runs past its end"},
        {"utf16 length lies", bplist({std::string("\x6f\x11\x7f\xff", 4) + "ab"}),
         "string runs past its end"},
        {"bad length marker", bplist({std::string("\x5f\x50", 2) + "abc"}), "bad length"},
        {"integer width 32", bplist({std::string("\x15") + std::string(32, '\0')}),
         "integer has a bad width"},
        {"integer beyond 64 bits",
         bplist({std::string("\x14\x00\x00\x00\x00\x00\x00\x00\x01", 9) + std::string(8, '\0')}),
         "does not fit in 64 bits"},
        {"real width 1", bplist({std::string("\x21\x00\x00", 3)}), "real is malformed"},
        {"unknown marker", bplist({std::string("\x70")}), "unknown object"},
    };
    for (const Case& c : cases) {
        GNPropertyList::Value root;
        std::string reason;
        EXPECT_FALSE(GNPropertyList::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                           c.bytes.size(), &root, &reason))
            << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_FALSE(reason.empty()) << c.name;

        // Starts after the direct parse, so that only the engine's own report is captured.
        kmtest::LogCapture log;
        EXPECT_EQ(read(c.bytes), "{}") << c.name;
        EXPECT_EQ(log.take(),
                  "Gannet: Error: gannet: GNFileUtils: cannot read property list data: " + reason + "\n")
            << c.name;
    }
}

// The tree is read back from a real file and compared by its text form, so nothing depends on how
// the file is laid out.
TEST_F(GNPropertyListTest, WrittenDictionaryReadsBackTheSame) {
    auto* tree = GNDictionary::create();
    // Every part needs care in XML: & and < are markup, a raw \r would be read back as \n, and the
    // character 1 is not allowed in XML 1.0 at all.
    tree->setObject(GNString::create("tank & <co>\r\n\ttab \x01"), "name");
    tree->setObject(GNString::create(""), "empty");
    tree->setObject(GNString::create("   "), "spaces");
    tree->setObject(GNString::create("\xc3\x9f"), "\xc3\xbc <key>");
    auto* inner = GNDictionary::create();
    // The list of elements ends at the null pointer.
    inner->setObject(GNArray::create(GNString::create("x"), GNString::create("y"), nullptr), "a");
    tree->setObject(GNArray::create(inner, GNString::create("z"), GNArray::create(), nullptr), "nested");

    ASSERT_TRUE(tree->writeToFile("save.plist"));
    // Writing takes a path relative to the writable folder, while reading back uses the full path.
    GNDictionary* back = GNDictionary::createWithContentsOfFile(folders.writablePath("save.plist"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(describe(back), describe(tree));
    EXPECT_EQ(folders.writable.read("save.plist").size() > 0, true);
}

// Reading turns numbers and booleans into strings, but writing does not: integer and boolean
// objects are dropped, in arrays too, and the write still succeeds.
TEST_F(GNPropertyListTest, WritingLeavesOutWhatIsNotAStringOrContainer) {
    auto* tree = GNDictionary::create();
    tree->setObject(GNString::create("kept"), "text");
    tree->setObject(GNInteger::create(7), "number");
    auto* flag = new GNBool(true);
    tree->setObject(flag, "flag");
    // The dictionary holds its own reference, so the one from new is given up here.
    flag->release();
    tree->setObject(GNArray::create(GNInteger::create(1), GNString::create("s"), nullptr), "list");

    ASSERT_TRUE(tree->writeToFile("save.plist"));
    EXPECT_EQ(describe(GNDictionary::createWithContentsOfFile(folders.writablePath("save.plist"))),
              "{text=\"kept\",list=[\"s\"]}");
}

TEST_F(GNPropertyListTest, WritesStayInsideTheWritableFolder) {
    std::filesystem::create_directories(folders.writablePath("sub"));
    // A link inside the writable folder that leads out of it: the path looks harmless as text, and
    // only following it shows where the file would land.
    std::filesystem::create_directory_symlink(folders.resources.path(), folders.writablePath("link"));
    auto* tree = GNDictionary::create();
    tree->setObject(GNString::create("v"), "k");

    struct Case {
        std::string path;
        bool written;
    };
    // An absolute path is accepted when it points into the writable folder. Missing folders are
    // not created, and a path that is empty or ends in a slash names no file.
    const Case cases[] = {
        {"top.plist", true},
        {"sub/inner.plist", true},
        {folders.writablePath("absolute.plist"), true},
        {"../escape.plist", false},
        {"sub/../../escape.plist", false},
        {"link/escape.plist", false},
        {"missing/folder.plist", false},
        {"sub/", false},
        {"", false},
        {folders.writablePath("missing/absolute.plist"), false},
    };
    kmtest::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(tree->writeToFile(c.path), c.written) << c.path;
    }
    // Discards the messages of the refused writes, as only the results and the files matter here.
    log.take();
    EXPECT_TRUE(std::filesystem::exists(folders.writablePath("top.plist")));
    EXPECT_TRUE(std::filesystem::exists(folders.writablePath("sub/inner.plist")));
    // The resource folder is where the link would have led, and the parent folder is where the
    // ".." paths would have.
    EXPECT_FALSE(std::filesystem::exists(folders.resourcePath("escape.plist")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folders.writable.path()).parent_path() /
                                         "escape.plist"));
}

TEST_F(GNPropertyListTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    auto* tree = GNDictionary::create();
    tree->setObject(GNString::create("new"), "k");
    // A folder under the target name makes the write fail, since a file cannot take its place.
    std::filesystem::create_directories(folders.writablePath("taken"));
    folders.writable.write("keep.plist", "old");

    kmtest::LogCapture log;
    EXPECT_FALSE(tree->writeToFile("taken"));
    EXPECT_NE(log.take().find("cannot write"), std::string::npos);
    // The second write replaces existing content, which the last check confirms.
    EXPECT_TRUE(tree->writeToFile("keep.plist"));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folders.writable.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order. An exact list of two names also rules out a leftover
    // temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.plist", "taken"}));
    EXPECT_EQ(describe(GNDictionary::createWithContentsOfFile(folders.writablePath("keep.plist"))),
              "{k=\"new\"}");
}

// A cycle has no end to reach, so it is the depth limit that stops the write, before any file
// appears.
TEST_F(GNPropertyListTest, DictionaryThatHoldsItselfIsNotWritten) {
    auto* tree = GNDictionary::create();
    tree->setObject(tree, "me");
    kmtest::LogCapture log;
    EXPECT_FALSE(tree->writeToFile("loop.plist"));
    EXPECT_NE(log.take().find("containers nested too deeply"), std::string::npos);
    // The dictionary holds a reference to itself and would never be freed unless the cycle is
    // broken.
    tree->removeObjectForKey("me");
    EXPECT_FALSE(std::filesystem::exists(folders.writablePath("loop.plist")));
}

// The two classes fail differently: a dictionary read from a missing, broken or wrongly typed file
// is null, while an array read from a missing or wrongly typed one is an empty array.
TEST_F(GNPropertyListTest, ContainerFilesComeThroughTheFileLookup) {
    folders.addResource("gfx/sheet.plist", plist("<dict><key>a</key><string>b</string></dict>"));
    folders.addResource("gfx/list.plist", plist("<array><string>a</string><integer>2</integer></array>"));
    folders.addResource("gfx/broken.plist", plist("<dict><key>a</key></dict>"));

    EXPECT_EQ(describe(GNDictionary::createWithContentsOfFile("gfx/sheet.plist")), "{a=\"b\"}");
    EXPECT_EQ(describe(GNArray::createWithContentsOfFile("gfx/list.plist")), "[\"a\",\"2\"]");

    kmtest::LogCapture log;
    EXPECT_EQ(GNDictionary::createWithContentsOfFile("gfx/missing.plist"), nullptr);
    EXPECT_EQ(GNDictionary::createWithContentsOfFile("gfx/list.plist"), nullptr);
    EXPECT_EQ(GNDictionary::createWithContentsOfFile("gfx/broken.plist"), nullptr);
    EXPECT_EQ(describe(GNArray::createWithContentsOfFile("gfx/missing.plist")), "[]");
    EXPECT_EQ(describe(GNArray::createWithContentsOfFile("gfx/sheet.plist")), "[]");
    const std::string text = log.take();
    EXPECT_NE(text.find("property list gfx/list.plist does not hold a dictionary"), std::string::npos)
        << text;
    EXPECT_NE(text.find("broken.plist: <key>a</key> has no value"), std::string::npos) << text;
    // A missing file is no error in the log, unlike a broken one or one with the wrong top level.
    EXPECT_EQ(text.find("missing.plist"), std::string::npos) << text;
}

TEST_F(GNPropertyListTest, ThreadSafeReadsTouchNoAutoreleasePool) {
    folders.addResource("sheet.plist", plist("<dict><key>a</key><string>b</string></dict>"));
    folders.addResource("list.plist", plist("<array><string>a</string></array>"));
    GNAutoreleasePool* pool = GNPoolManager::sharedPoolManager()->getCurReleasePool();
    // Taken right before the reads, so a single object added to the pool by either of them would
    // show.
    const size_t pooled = pool->count();

    GNDictionary* dictionary = GNDictionary::createWithContentsOfFileThreadSafe("sheet.plist");
    GNArray* list = GNArray::createWithContentsOfFileThreadSafe("list.plist");
    EXPECT_EQ(pool->count(), pooled);
    ASSERT_NE(dictionary, nullptr);
    ASSERT_NE(list, nullptr);
    // The one reference belongs to the caller, who has to release it, as no pool will do so.
    EXPECT_EQ(dictionary->retainCount(), 1u);
    EXPECT_EQ(list->retainCount(), 1u);
    dictionary->release();
    list->release();
}

TEST_F(GNPropertyListTest, AValueHeldInManyPlacesIsReadOnceAndSharedByItsObjects) {
    // 131 KB: one 64 KiB string held in 65,536 places. A copy for every place would take 4 GiB.
    const kmtest::BinaryPropertyList list(1, 4);
    // 65,536 references of one byte and a string of the same length give the 131 KB. Object 0 is
    // the array and object 1 the string.
    const std::string bytes = list.file({list.array(std::vector<size_t>(65536, 1)),
                                         kmtest::BinaryPropertyList::ascii(std::string(65536, 'x'))});
    const int64_t before = kmtest::allocatedBytes();
    GNPropertyList::Value root;
    std::string error;
    ASSERT_TRUE(GNPropertyList::parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      &root, &error))
        << error;
    ASSERT_EQ(root.elements.size(), 65536u);
    // Equal entries stand for one stored value, and element() leads from an entry to that value.
    EXPECT_EQ(root.elements.front(), root.elements.back());
    EXPECT_EQ(root.element(0).text.size(), 65536u);

    GNObject* object = GNPropertyList::newObjectFromValue(root);
    auto* array = dynamic_cast<GNArray*>(object);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 65536u);
    // The same address at both ends: the places share one string object as well, not just one
    // parsed value.
    EXPECT_EQ(array->objectAtIndex(0), array->objectAtIndex(65535));
    // A negative figure means there is nothing to compare with, so the memory check is skipped.
    if (before >= 0) {
        // 8 MiB leaves ample room for several lists of 65,536 pointers at 512 KiB each, but not
        // for copies of the string.
        EXPECT_LT(kmtest::allocatedBytes() - before, int64_t{8} << 20);
    }

    GNPropertyList::Value written;
    // The way back to a value, as used for writing, must keep the sharing too.
    ASSERT_TRUE(GNPropertyList::valueFromObject(object, &written));
    EXPECT_EQ(written.elements.front(), written.elements.back());
    // The array pointer is only a cast of this object, so one release is enough.
    object->release();
}

// The parser promises a limit on memory that grows with the file size. Four shapes test it: two
// that would break the limit and must be refused, and two that look alike but fit.
TEST_F(GNPropertyListTest, ReadingTakesAtMostItsStatedMultipleOfTheFileWhateverItsShape) {
    using kmtest::BinaryPropertyList;
    const BinaryPropertyList list(2, 4);
    const std::string filler(4096, 'f');
    // 1000 strings at offsets four bytes apart, each reaching over the ones after it: 4 MB of text.
    std::string overlapping;
    {
        std::vector<size_t> all;
        std::vector<uint64_t> offsets = {8};
        std::string headers;
        for (size_t i = 1; i <= 1000; ++i) {
            all.push_back(i);
            // A header of four bytes: a marker, then the length 4096 in two bytes. The text is
            // whatever follows, so it runs over the later headers into the filler.
            headers += std::string("\x5f\x11") + BinaryPropertyList::bigEndian(4096, 2);
        }
        const std::string top = list.array(all);
        for (size_t i = 0; i < 1000; ++i) {
            // String i starts 4 * i bytes after the array. The last one, i = 999, has its text
            // from 4000 to 8096, exactly the end of the 4000 bytes of headers plus 4096 of filler,
            // so no string runs past the data.
            offsets.push_back(8 + top.size() + 4 * i);
        }
        // All strings go in as one block, and the offsets given by hand make 1000 separate objects
        // out of it.
        overlapping = list.file({top + headers + filler}, 0, offsets);
    }
    // 2000 dictionaries that share one 4 KiB key, which each dictionary's readers copy: 8 MB of keys.
    std::vector<std::string> sharedKeyObjects = {list.array(std::vector<size_t>(2000, 1)),
                                                 list.dictionary({2}, {3}), BinaryPropertyList::ascii(filler),
                                                 BinaryPropertyList::boolean(true)};
    {
        std::vector<size_t> dictionaries;
        for (size_t i = 0; i < 2000; ++i) {
            // Indexes 0 to 3 are taken by the top array, a first dictionary, the key and the
            // value.
            dictionaries.push_back(4 + i);
            sharedKeyObjects.push_back(list.dictionary({2}, {3}));
        }
        // The top array can be filled in only now that the indexes are known. It replaces the one
        // put there at first.
        sharedKeyObjects[0] = list.array(dictionaries);
    }
    // 5000 different numbers, as small as they come.
    std::vector<std::string> numbers = {""};
    std::vector<size_t> numberReferences;
    for (size_t i = 0; i < 5000; ++i) {
        // Marker 0x11 and two bytes, so each number costs three bytes in the file. This gives the
        // highest ratio of values to file size among the cases.
        numbers.push_back("\x11" + BinaryPropertyList::bigEndian(i, 2));
        numberReferences.push_back(i + 1);
    }
    // Fills the place kept for the top array, so that the numbers have the indexes 1 to 5000.
    numbers[0] = list.array(numberReferences);

    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    };
    // The last case passes because its 30000 references lead to one object, which is stored once.
    // The overlapping strings share bytes too, but they are different objects and would each need
    // their own text.
    const Case cases[] = {
        {"overlapping strings", overlapping, false},
        {"a shared key in many dictionaries", list.file(sharedKeyObjects), false},
        {"many small numbers", list.file(numbers), true},
        {"a shared string",
         list.file({list.array(std::vector<size_t>(30000, 1)), BinaryPropertyList::ascii(filler)}), true},
    };
    for (const Case& c : cases) {
        // Measured anew for each case, while the root of that case is still alive at the
        // comparison below, so the parsed values count as used memory.
        const int64_t before = kmtest::allocatedBytes();
        GNPropertyList::Value root;
        std::string error;
        EXPECT_EQ(GNPropertyList::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                        c.bytes.size(), &root, &error),
                  c.read)
            << c.name << ": " << error;
        if (!c.read) {
            EXPECT_NE(error.find("more memory than 64 times its size"), std::string::npos)
                << c.name << ": " << error;
        }
        if (before >= 0) {
            // Holds for refused files as well: the parser has to stop before it passes the limit,
            // not report it afterwards.
            EXPECT_LE(kmtest::allocatedBytes() - before,
                      static_cast<int64_t>(GNPropertyList::kMaxMemoryPerFileByte * c.bytes.size() +
                                           GNPropertyList::kMemoryAllowance))
                << c.name;
        }
    }
}
