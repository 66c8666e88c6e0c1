/*
 * Exercises the settings store, which keeps its values in UserDefaults.plist and also takes over
 * values from an older UserDefault.xml. Setters change the shared instance in memory, flush() or a
 * purge writes the plist, and the next instance reads it back. A getter looks in the legacy file
 * first, moves a value it finds there into the plist and removes the element. A plist that cannot
 * be used is reported and the caller's defaults apply. Tests that plant a plist of their own
 * therefore write it while no instance is alive.
 */
#include "gannet/support/GNUserDefault.h"

#include "support/BinaryPropertyList.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own folders.
class GNUserDefaultTest : public testing::Test {
protected:
    // Purging writes out pending values, so it has to happen here, while the folders member still
    // exists. It also keeps the instance and its values from reaching the next test.
    void TearDown() override { GNUserDefault::purgeSharedUserDefault(); }

    GNUserDefault* defaults() { return GNUserDefault::sharedUserDefault(); }
    // A fresh instance that knows only what reached the disk.
    GNUserDefault* reopened() {
        // The purge saves pending values as well, so they survive this call without a flush().
        GNUserDefault::purgeSharedUserDefault();
        return GNUserDefault::sharedUserDefault();
    }

    // The elements are inserted as they are, so the caller has to escape them. Each call replaces
    // the whole legacy file.
    void writeLegacy(const std::string& elements) {
        folders.writable.write("UserDefault.xml",
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + elements +
                                   "</userDefaultRoot>\n");
    }
    std::string text(const std::string& name) {
        const std::vector<unsigned char> bytes = folders.writable.read(name);
        return std::string(bytes.begin(), bytes.end());
    }
    bool exists(const std::string& name) { return std::filesystem::exists(folders.writablePath(name)); }

    kmtest::ResourceFolders folders;
};

} // namespace

TEST_F(GNUserDefaultTest, SetValuesAreReadBackBeforeAnyFlush) {
    defaults()->setBoolForKey("sound", true);
    defaults()->setIntegerForKey("level", -5);
    defaults()->setFloatForKey("volume", 0.1f);
    defaults()->setDoubleForKey("ratio", 0.1);
    defaults()->setStringForKey("name", "Ada & <Co>");

    EXPECT_TRUE(defaults()->getBoolForKey("sound"));
    EXPECT_EQ(defaults()->getIntegerForKey("level"), -5);
    // Exact comparison is meant: neither the float nor the double may lose precision in the store.
    EXPECT_EQ(defaults()->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(defaults()->getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(defaults()->getStringForKey("name"), "Ada & <Co>");
    EXPECT_FALSE(exists("UserDefaults.plist"));
}

TEST_F(GNUserDefaultTest, FlushedValuesComeBackExactlyInANewInstance) {
    defaults()->setBoolForKey("sound", true);
    defaults()->setIntegerForKey("level", -5);
    defaults()->setFloatForKey("volume", 0.1f);
    defaults()->setDoubleForKey("ratio", 0.1);
    // An XML reader turns a literal "\r\n" into "\n" and gives markup characters a meaning, so
    // this text comes back whole only if the writer escapes it. The blank string below checks that
    // a value of white space alone is not dropped.
    defaults()->setStringForKey("name", "  Ada & <Co>\r\n");
    defaults()->setStringForKey("blank", " ");
    defaults()->flush();

    GNUserDefault* again = reopened();
    EXPECT_TRUE(again->getBoolForKey("sound"));
    EXPECT_EQ(again->getIntegerForKey("level"), -5);
    EXPECT_EQ(again->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(again->getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(again->getStringForKey("name"), "  Ada & <Co>\r\n");
    EXPECT_EQ(again->getStringForKey("blank"), " ");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folders.writable.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Nothing but the plist may be left in the folder, so a flush must not leave helper files
    // behind.
    EXPECT_EQ(names, std::vector<std::string>{"UserDefaults.plist"});
}

TEST_F(GNUserDefaultTest, ValuesNotFlushedAreWrittenWhenTheStoreIsPurged) {
    defaults()->setIntegerForKey("gold", 120);
    EXPECT_EQ(reopened()->getIntegerForKey("gold"), 120);
}

TEST_F(GNUserDefaultTest, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(defaults()->getBoolForKey("none"));
    EXPECT_TRUE(defaults()->getBoolForKey("none", true));
    EXPECT_EQ(defaults()->getIntegerForKey("none"), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("none", 42), 42);
    EXPECT_EQ(defaults()->getFloatForKey("none"), 0.0f);
    EXPECT_EQ(defaults()->getFloatForKey("none", 1.5f), 1.5f);
    EXPECT_EQ(defaults()->getDoubleForKey("none"), 0.0);
    EXPECT_EQ(defaults()->getDoubleForKey("none", 2.5), 2.5);
    EXPECT_EQ(defaults()->getStringForKey("none"), "");
    EXPECT_EQ(defaults()->getStringForKey("none", "fallback"), "fallback");
    // A null key reads as a missing one, and setting it must do nothing.
    EXPECT_EQ(defaults()->getIntegerForKey(nullptr, 3), 3);
    defaults()->setIntegerForKey(nullptr, 3);
}

TEST_F(GNUserDefaultTest, ValuesReadAsAnotherTypeAreConverted) {
    defaults()->setIntegerForKey("int", 7);
    defaults()->setStringForKey("digits", "12abc");
    defaults()->setStringForKey("word", "no");
    defaults()->setBoolForKey("flag", true);
    defaults()->setDoubleForKey("real", 2.5);

    EXPECT_EQ(defaults()->getStringForKey("int"), "7");
    EXPECT_TRUE(defaults()->getBoolForKey("int"));
    EXPECT_EQ(defaults()->getDoubleForKey("int"), 7.0);
    EXPECT_EQ(defaults()->getIntegerForKey("digits"), 12);
    EXPECT_TRUE(defaults()->getBoolForKey("digits"));
    // The default is true, so false shows that a stored value wins even when its text is not a
    // number.
    EXPECT_FALSE(defaults()->getBoolForKey("word", true));
    EXPECT_EQ(defaults()->getStringForKey("flag"), "1");
    // Converting to an integer cuts off the fraction, so 2.5 gives 2.
    EXPECT_EQ(defaults()->getIntegerForKey("real"), 2);
    EXPECT_EQ(defaults()->getStringForKey("real"), "2.5");
}

// The first read moves the 7 to the plist at once, without a flush, and leaves a legacy file with
// an empty root. The second read finds nothing left in it and deletes it. After that the value
// comes from the plist alone.
TEST_F(GNUserDefaultTest, LegacyValueMovesToTheStoreAndTheFileEmptiesItself) {
    writeLegacy("<volume>7</volume>");
    EXPECT_EQ(defaults()->getIntegerForKey("volume"), 7);
    EXPECT_TRUE(exists("UserDefault.xml"));
    EXPECT_EQ(text("UserDefault.xml").find("volume"), std::string::npos);
    EXPECT_NE(text("UserDefaults.plist").find("<key>volume</key>"), std::string::npos);

    EXPECT_EQ(defaults()->getIntegerForKey("volume"), 7);
    EXPECT_FALSE(exists("UserDefault.xml"));
    EXPECT_EQ(reopened()->getIntegerForKey("volume"), 7);
}

// A legacy boolean is true only for the exact text "true"; "TRUE" and "1" read as false. This is
// stricter than the plist store, where the string "12abc" reads as true.
TEST_F(GNUserDefaultTest, LegacyTextsAreReadByTheRequestedType) {
    enum Type { Bool, Int, Float, Double, String };
    struct Case {
        const char* text;
        Type type;
        // Holds the expected value for the boolean and numeric types; String cases use the string
        // field instead.
        double number;
        const char* string;
    };
    const Case cases[] = {
        {"true", Bool, 1, nullptr},    {"TRUE", Bool, 0, nullptr},        {"1", Bool, 0, nullptr},
        {"12abc", Int, 12, nullptr},   {"0.1", Float, 0.1f, nullptr},     {"0.1", Double, 0.1, nullptr},
        {" a b ", String, 0, " a b "}, {"x &amp; y", String, 0, "x & y"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Values moved over by earlier cases stay in the same store, so each case needs a key of
        // its own.
        const std::string key = "k" + std::to_string(index++);
        writeLegacy("<other>1</other><" + key + ">" + c.text + "</" + key + ">");
        switch (c.type) {
        case Bool:
            // With true as the default, a false result can only come from the text.
            EXPECT_EQ(defaults()->getBoolForKey(key.c_str(), true), c.number != 0) << c.text;
            break;
        case Int:
            EXPECT_EQ(defaults()->getIntegerForKey(key.c_str()), static_cast<int>(c.number)) << c.text;
            break;
        case Float:
            EXPECT_EQ(defaults()->getFloatForKey(key.c_str()), static_cast<float>(c.number)) << c.text;
            break;
        case Double:
            EXPECT_EQ(defaults()->getDoubleForKey(key.c_str()), c.number) << c.text;
            break;
        case String:
            EXPECT_EQ(defaults()->getStringForKey(key.c_str()), c.string) << c.text;
            break;
        }
        EXPECT_EQ(text("UserDefault.xml").find(key), std::string::npos) << c.text;
        EXPECT_NE(text("UserDefault.xml").find("<other>1</other>"), std::string::npos) << c.text;
    }
}

TEST_F(GNUserDefaultTest, EmptyLegacyElementIsRemovedAndTheStoreAnswers) {
    // This has to come before the legacy file is written, because a setter would take the element
    // out of it. The empty element carries no value, so the 3 from the store is returned.
    defaults()->setIntegerForKey("level", 3);
    writeLegacy("<level></level><other>1</other>");
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 3);
    EXPECT_EQ(text("UserDefault.xml").find("level"), std::string::npos);
    EXPECT_EQ(defaults()->getStringForKey("gone", "default"), "default");
}

// Getters look in the legacy file first, so an element left there would bring back the old 1 in
// place of the 5.
TEST_F(GNUserDefaultTest, SettersTakeTheKeyOutOfTheLegacyFile) {
    writeLegacy("<a>1</a><b>2</b>");
    defaults()->setIntegerForKey("a", 5);
    EXPECT_EQ(text("UserDefault.xml").find("<a>"), std::string::npos);
    EXPECT_NE(text("UserDefault.xml").find("<b>2</b>"), std::string::npos);
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 5);
}

TEST_F(GNUserDefaultTest, UnreadableLegacyFileIsReportedAndTheStoreAnswers) {
    folders.writable.write("UserDefault.xml", "not xml at all");
    defaults()->setStringForKey("name", "kept");
    // The capture starts after the setter, so the exact comparison below covers the getter's
    // output alone.
    kmtest::LogCapture log;
    EXPECT_EQ(defaults()->getStringForKey("name"), "kept");
    EXPECT_EQ(log.take(), "Gannet: Warning: can not read xml file\n");
    EXPECT_EQ(text("UserDefault.xml"), "not xml at all");
}

TEST_F(GNUserDefaultTest, CorruptStoreFileStartsEmptyAndIsReplacedOnFlush) {
    // The closing plist tag is absent, so the file cannot be read and the default 4 is returned
    // although the key appears in the text.
    folders.writable.write("UserDefaults.plist", "<plist><dict><key>a</key></dict>");
    kmtest::LogCapture log;
    EXPECT_EQ(defaults()->getIntegerForKey("a", 4), 4);
    EXPECT_NE(log.take().find("gannet: GNUserDefault: cannot read"), std::string::npos);
    defaults()->setIntegerForKey("a", 9);
    defaults()->flush();
    EXPECT_EQ(reopened()->getIntegerForKey("a"), 9);
}

TEST_F(GNUserDefaultTest, LegacyFileIsOnlyEverReadAndThinned) {
    defaults();
    EXPECT_EQ(GNUserDefault::getXMLFilePath(), folders.writablePath("UserDefault.xml"));
    EXPECT_FALSE(GNUserDefault::isXMLFileExist());
    // Creating the legacy file is refused and nothing appears on disk.
    EXPECT_FALSE(GNUserDefault::createXMLFile());
    EXPECT_FALSE(GNUserDefault::isXMLFileExist());
    writeLegacy("<a>1</a>");
    EXPECT_TRUE(GNUserDefault::isXMLFileExist());
}

TEST_F(GNUserDefaultTest, DamagedStoreIsKeptAsideTheDefaultsApplyAndThreeCopiesStay) {
    std::vector<std::string> copies;
    for (int damage = 1; damage <= 4; ++damage) {
        defaults()->setIntegerForKey("level", damage);
        defaults()->flush();
        // The instance has to go before its file is damaged, or the read below would be answered
        // from memory.
        GNUserDefault::purgeSharedUserDefault();
        // Three bytes cut from the end are enough to break it.
        std::string damaged = text("UserDefaults.plist");
        damaged.resize(damaged.size() - 3);
        folders.writable.write("UserDefaults.plist", damaged);

        kmtest::LogCapture log;
        // The default -1 differs from the levels 1 to 4, so a value that survived the damage would
        // show.
        EXPECT_EQ(defaults()->getIntegerForKey("level", -1), -1) << damage;
        const std::string logged = log.take();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        const std::string marker = " kept as ";
        const size_t named = logged.find(marker);
        ASSERT_NE(named, std::string::npos) << logged;
        // The path runs from the end of the marker to the next comma. With the marker at 40 and
        // the comma at 60, its length is 60 - 40 - 9 = 11. A comma inside the path would cut it
        // short.
        const std::string copy =
            logged.substr(named + marker.size(), logged.find(',', named) - named - marker.size());
        EXPECT_EQ(std::filesystem::path(copy).parent_path(), folders.writable.path()) << copy;
        EXPECT_EQ(copy.compare(0, folders.writablePath("UserDefaults.plist.damaged-").size(),
                               folders.writablePath("UserDefaults.plist.damaged-")),
                  0)
            << copy;
        const std::vector<unsigned char> kept = folders.writable.read(std::filesystem::path(copy).filename());
        // The copy keeps the damaged bytes unchanged, so what is left of the settings can still be
        // recovered from it.
        EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
        copies.push_back(copy);
    }
    // The fourth copy pushes out the oldest, so copies[0] is gone and the other three remain.
    EXPECT_FALSE(std::filesystem::exists(copies[0]));
    for (size_t i = 1; i < copies.size(); ++i) {
        EXPECT_TRUE(std::filesystem::exists(copies[i])) << copies[i];
    }
}

TEST_F(GNUserDefaultTest, SettingsThatWouldBeWrittenBackManyTimesLargerAreKeptAside) {
    // 2000 keys that all name one 4 KiB text: 30 KB of file, 8 MB at every flush.
    const kmtest::BinaryPropertyList list(2, 4);
    // Slot 0 is held for the root dictionary, which can be built only once the key indices are
    // known. Slot 1 is the text that the entries share.
    std::vector<std::string> objects = {"", kmtest::BinaryPropertyList::ascii(std::string(4096, 'v'))};
    std::vector<size_t> keys;
    for (size_t i = 0; i < 2000; ++i) {
        // The size before the push is the index the new object gets, so the first key is object 2.
        keys.push_back(objects.size());
        objects.push_back(kmtest::BinaryPropertyList::ascii("key" + std::to_string(i)));
    }
    // Every value refers to object 1, so the 4096 bytes are stored once but would be written out
    // 2000 times, 8,192,000 bytes in all.
    objects[0] = list.dictionary(keys, std::vector<size_t>(keys.size(), 1));
    folders.writable.write("UserDefaults.plist", list.file(objects));

    kmtest::LogCapture log;
    // The file does hold key7, so getting the default shows that the whole file was turned down.
    EXPECT_EQ(defaults()->getStringForKey("key7", "default"), "default");
    const std::string logged = log.take();
    EXPECT_NE(logged.find("written back more than 64 times larger; kept as "), std::string::npos) << logged;
    // The file is moved aside and not just copied, so it is no longer found under its own name.
    EXPECT_FALSE(exists("UserDefaults.plist"));
}
