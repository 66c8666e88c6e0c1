/*
 * Checks a store of text keys and values: parsing lines, loading from files, buffers, strings and
 * streams, writing back in key order, and changing entries. Loading adds to the entries already
 * held, so a test can call several sources in a row and compare the sum. Most checks copy the
 * content out through entriesOf() and compare it as a whole, while the file tests work in
 * temporary or resource folders.
 */
#include "brisquell/data/Properties.h"
#include "brisquell/files/FileHelpers.h"

#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

using brisquell::ByteBuffer;
using brisquell::Properties;

namespace {

// Copies whatever the iterators yield, so one comparison finds missing, extra and wrong entries
// alike.
Properties::Entries entriesOf(const Properties& properties) {
    return Properties::Entries(properties.begin(), properties.end());
}

} // namespace

TEST(PropertiesTest, ParsesLinesIntoTrimmedKeysAndValues) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Properties::Entries expected;
    };
    // The cases fix the rules of the parser. A line ends at LF, CR or both; the first separator
    // splits it, and blanks and tabs are trimmed from the ends of each part but kept inside. Thus
    // "  a b = c d  " gives the key "a b" with the value "c d". An empty key or value is still an
    // entry, and a repeated key keeps its last value.
    const Case cases[] = {
        {"comment between", "a = 1\n# c = 3\nb=2", '=', {{"a", "1"}, {"b", "2"}}},
        {"double slash comment", "//x = 1\n/x = 1", '=', {{"/x", "1"}}},
        {"slashes alone are no comment", "//\n//=\n", '=', {}},
        {"inner blanks stay", "  a b = c d  ", '=', {{"a b", "c d"}}},
        {"last value wins", "k=1\nother=x\nk=2", '=', {{"k", "2"}, {"other", "x"}}},
        {"empty key and value", "=v\nk=", '=', {{"", "v"}, {"k", ""}}},
        {"first separator splits", "url: x=y", ':', {{"url", "x=y"}}},
        {"line ends", "a=1\r\nb=2\rc=3\n\n", '=', {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"no separator", "just text\n\t\n", '=', {}},
        {"tabs trimmed", "\tkey\t=\tvalue\t", '=', {{"key", "value"}}},
        {"NUL bytes are kept",
         std::string("k\0=v\0w", 6),
         '=',
         {{std::string("k\0", 2), std::string("v\0w", 3)}}},
    };
    for (const Case& c : cases) {
        Properties properties;
        // The length is passed along, so NUL bytes do not end the text. Parsing succeeds even when
        // no line yields an entry.
        EXPECT_TRUE(properties.parse(c.text.data(), c.text.size(), c.separator));
        EXPECT_EQ(entriesOf(properties), c.expected) << c.name;
    }
}

TEST(PropertiesTest, LoadsFromEverySourceIntoTheEntriesHeld) {
    kmtest::ResourceFolders folders;
    folders.addResource("config/game.properties", "volume = 7\n");
    // Starts with one entry to show that no load clears what is there.
    Properties properties(Properties::Entries{{"kept", "yes"}});

    EXPECT_TRUE(properties.load("config/game.properties", '='));
    EXPECT_TRUE(properties.loadFromBuffer(ByteBuffer(std::string("buffer=1")), '='));
    EXPECT_TRUE(properties.loadFromString("string=2", '='));
    std::istringstream stream("skipped=0\nstream=3");
    // Skips the ten characters of the first line, its line end included. Loading begins at the
    // stream's current position, so "skipped" must not turn up.
    stream.ignore(10);
    EXPECT_TRUE(properties.loadFromStream(stream, '='));
    EXPECT_EQ(entriesOf(properties),
              (Properties::Entries{
                  {"buffer", "1"}, {"kept", "yes"}, {"stream", "3"}, {"string", "2"}, {"volume", "7"}}));

    folders.addResource("config/empty.properties", "");
    // A missing file and an empty one both count as a failed load, and the five entries held stay
    // as they are.
    EXPECT_FALSE(properties.load("config/missing.properties", '='));
    EXPECT_FALSE(properties.load("config/empty.properties", '='));
    EXPECT_EQ(properties.keys().size(), 5u);
}

TEST(PropertiesTest, SavesInKeyOrderAndReadsBack) {
    kmtest::TemporaryFolder folder;
    // Given with "b" first, so the saved text shows that the order comes from the keys.
    const Properties properties(Properties::Entries{{"b", "2"}, {"a", "1"}});
    ASSERT_TRUE(properties.save(folder.path("saved.properties"), '='));
    const std::vector<unsigned char> bytes = folder.read("saved.properties");
    // A blank is written on each side of the separator. Parsing trims it again, which is why the
    // text reads back to equal entries.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a = 1\nb = 2\n");

    Properties reread;
    reread.loadFromString(std::string(bytes.begin(), bytes.end()), '=');
    EXPECT_EQ(entriesOf(reread), entriesOf(properties));

    std::ostringstream colon;
    EXPECT_TRUE(properties.write(colon, ':'));
    EXPECT_EQ(colon.str(), "a : 1\nb : 2\n");
}

TEST(PropertiesTest, FailedSaveOrWriteSaysSo) {
    kmtest::TemporaryFolder folder;
    const Properties properties(Properties::Entries{{"a", "1"}});
    // Saving does not create missing folders on the way.
    EXPECT_FALSE(properties.save(folder.path("missing/saved.properties"), '='));

    // A folder in the way of the file is not replaced.
    ASSERT_TRUE(brisquell::makeDirectories(folder.path("taken/")));
    EXPECT_FALSE(properties.save(folder.path("taken"), '='));
    struct stat status;
    // Looks at the path after the failed save to make sure that the folder is still there.
    ASSERT_EQ(stat(folder.path("taken").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));

    std::ostringstream broken;
    // With the bad bit set beforehand no output gets through, so write() has to report the state
    // of the stream.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(properties.write(broken, '='));
}

TEST(PropertiesTest, KeysContainsRemoveClearAndDebugDump) {
    Properties properties(Properties::Entries{{"z", "26"}, {"a", "1"}});
    EXPECT_EQ(properties.keys(), (std::set<std::string>{"a", "z"}));
    EXPECT_TRUE(properties.contains("z"));
    properties.remove("z");
    // Removing an unknown key is allowed and changes nothing.
    properties.remove("never there");
    EXPECT_FALSE(properties.contains("z"));

    testing::internal::CaptureStdout();
    properties.debug("tag");
    // The dump goes to standard output: a start line, then the one entry left, without blanks
    // around its separator, unlike a saved file.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tag : Properties::debug() [START]\ntag : Properties::debug() : a=1\n");

    Properties copy(properties);
    // Clearing the original must not reach the copy made just before.
    properties.clear();
    EXPECT_TRUE(properties.keys().empty());
    EXPECT_TRUE(copy.contains("a"));
}
