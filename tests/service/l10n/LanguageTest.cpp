/*
 * Checks how localized texts get from a table to the caller: which file serves a locale, how its
 * bytes are split into entries and unescaped, and how placeholders are filled in on lookup. Tables
 * come either from files made through ResourceFolders or from plain text handed over by
 * TextParser; both enter through Language::loadStrings and are read back by key. Language is used
 * through static calls, so a loaded table outlives the test that loaded it, and the LanguageTest
 * fixture clears it after each test. The LocaleTest cases stand apart: they read locales from text
 * and from the environment and load no table.
 */
#include "service/l10n/Language.h"

#include "service/l10n/LanguageParserOSXStrings.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using mvutil::Language;
using mvutil::LanguageParserOSXStrings;
using mvutil::Locale;

namespace {

// Hands the entries of a table given as text, instead of reading a file.
class TextParser : public mvutil::LanguageParser {
public:
    explicit TextParser(std::string table) : mTable(std::move(table)) {}
    // Ignores the path and both locales, so the same entries come whichever file is asked for.
    // They still pass through the real scanner, which keeps the quoting rules in these tests the
    // same as for files.
    void parse(std::string, const Locale&, const Locale&,
               const mvutil::LanguageEntryReceiver& receiver) override {
        LanguageParserOSXStrings::scan(mTable.data(), mTable.size(), receiver);
    }

private:
    std::string mTable;
};

// The parser lives on the stack and dies with this call, so loadStrings has to be done with the
// pointer when it returns.
void loadTable(const std::string& table) {
    TextParser parser(table);
    Language::loadStrings(&parser, "l10n", Locale("en", ""));
}

class LanguageTest : public testing::Test {
protected:
    // googletest runs this after a failed assertion too, so the next test does not find the texts
    // of a broken one.
    void TearDown() override { loadTable(""); }
};

} // namespace

// For de_DE the names are tried in the order de_DE, de, en, and the first table present is taken.
// In the last case neither de_AT nor fr is on that path, so the lookup gives the key itself.
TEST_F(LanguageTest, TableFileFallsBackFromLanguageAndCountryToLanguageToEnglish) {
    struct Case {
        std::vector<std::string> files;
        std::string expected;
    };
    const Case cases[] = {
        {{"de_DE", "de", "en"}, "de_DE"},
        {{"de", "en"}, "de"},
        {{"en"}, "en"},
        {{"de_AT", "fr"}, "T_WHICH"},
    };
    for (const Case& c : cases) {
        // Made anew for each case: a de_DE table left from the first one would win in the second.
        kmtest::ResourceFolders folders;
        for (const std::string& name : c.files) {
            // The text of each file is its own name, so the looked-up text tells which file was
            // read.
            folders.addResource("l10n/" + name + ".strings", "\"T_WHICH\" = \"" + name + "\";\n");
        }
        LanguageParserOSXStrings parser;
        Language::loadStrings(&parser, "l10n", Locale("de", "DE"));
        EXPECT_EQ(Language::getString("T_WHICH"), c.expected) << c.files.size() << " files";
    }
}

// A table of zero bytes does not end the search: pt_BR exists but is passed over, and the text
// comes from pt.
TEST_F(LanguageTest, EmptyTableFileCountsAsMissing) {
    kmtest::ResourceFolders folders;
    folders.addResource("l10n/pt_BR.strings", "");
    folders.addResource("l10n/pt.strings", "\"T_A\" = \"pt\";");
    LanguageParserOSXStrings parser;
    Language::loadStrings(&parser, "l10n", Locale("pt", "BR"));
    EXPECT_EQ(Language::getString("T_A"), "pt");

    // Neither an xx nor an en table exists here. The load still has to drop what the previous one
    // stored, or T_A would go on giving "pt".
    Language::loadStrings(&parser, "l10n", Locale("xx", ""));
    EXPECT_EQ(Language::getString("T_A"), "T_A");
}

TEST_F(LanguageTest, UnknownKeyGivesAStoredCopyOfTheKey) {
    loadTable("\"T_KNOWN\" = \"known\";");
    // Kept across the next lookup on purpose: storing the unknown key must not move the texts
    // already handed out by reference.
    const std::string& known = Language::getString("T_KNOWN");
    // The key argument is a temporary that is gone when the reference is used.
    const std::string& unknown = Language::getString(std::string("T_UNKNOWN_") + "KEY");
    EXPECT_EQ(known, "known");
    EXPECT_EQ(unknown, "T_UNKNOWN_KEY");
}

// An entry ends at a quote directly followed by a semicolon. That is why "x; y" survives whole,
// while "x"; y" is cut to x and the rest holds too few quotes for another entry. "A"; ends before
// it has a text and is skipped, and the scan goes on with B.
TEST_F(LanguageTest, ScanningFollowsTheQuotesAndSemicolons) {
    struct Case {
        const char* name;
        std::string table;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"comments between entries",
         "/* menu */\n\"A\" = \"a\";\n// x\n\"B\"=\"b\";",
         {{"A", "a"}, {"B", "b"}}},
        {"first of duplicate keys wins", "\"A\" = \"first\";\n\"A\" = \"second\";", {{"A", "first"}}},
        {"last entry without closing quote and semicolon", "\"A\" = \"a\";\n\"B\" = \"b", {{"A", "a"}}},
        {"semicolon inside a text", "\"A\" = \"x; y\";", {{"A", "x; y"}}},
        {"quote and semicolon inside a text end it", "\"A\" = \"x\"; y\";", {{"A", "x"}}},
        {"semicolon as first byte", ";\"A\" = \"a\";", {{"A", "a"}}},
        {"no equals sign needed", "\"A\" \"a\";", {{"A", "a"}}},
        {"entry with too few quotes", "\"A\";\"B\" = \"b\";", {{"B", "b"}}},
        {"empty text", "\"A\" = \"\";", {{"A", ""}}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> found;
        // The receiver uses emplace, which leaves an existing key alone, so for a repeated key the
        // map holds the entry that was handed over first.
        LanguageParserOSXStrings::scan(
            c.table.data(), c.table.size(),
            [&found](const std::string& key, const std::string& text) { found.emplace(key, text); });
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST_F(LanguageTest, TextsAreUnescaped) {
    struct Case {
        const char* raw;
        std::string expected;
    };
    const Case cases[] = {
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\u20AC)", "\xE2\x82\xAC"},
        {R"(\u0041)", "A"},
        {R"(a\qb)", "ab"},
        {R"(a\rb)", "ab"},
        {R"(line\nbreak\ttab)", "line\nbreak\ttab"},
        {R"(back\\slash)", "back\\slash"},
        {R"(ends in \)", "ends in \\"},
        {R"(cut \u12)", "cut "},
        {R"(cut \u)", "cut "},
    };
    for (const Case& c : cases) {
        // In the case ending with a backslash the table reads \"; at its end: the backslash does
        // not escape the quote, and the entry still closes there.
        loadTable(std::string("\"T\" = \"") + c.raw + "\";");
        EXPECT_EQ(Language::getString("T"), c.expected) << c.raw;
    }
}

// Names and values are passed in pairs and the list is closed by nullptr. The template is walked
// once, whatever the order of the pairs.
TEST_F(LanguageTest, PlaceholdersInBracesAreReplaced) {
    loadTable("\"T_KILLS\" = \"{NR} kills, {NR} left\";\n"
              "\"T_CHAIN\" = \"{A} and {B} and {C}\";\n"
              "\"T_EMPTY\" = \"x{}y\";\n"
              "\"T_NESTED\" = \"{{A}} {B\";");
    EXPECT_EQ(Language::getFormattedString("T_KILLS", "NR", "7", nullptr), "7 kills, 7 left");
    // An inserted value is never searched again, neither by a later pair nor by its own: a peer's name
    // holding a placeholder stays as written.
    EXPECT_EQ(Language::getFormattedString("T_CHAIN", "A", "{B}", "B", "{B}b", nullptr),
              "{B} and {B}b and {C}");
    // The pairs come in another order than the placeholders: {A} becomes x, {B} becomes {C} and
    // {C} becomes {A}, and neither inserted brace is filled in again.
    EXPECT_EQ(Language::getFormattedString("T_CHAIN", "C", "{A}", "A", "x", "B", "{C}", nullptr),
              "x and {C} and {A}");
    // A brace that opens no named placeholder is copied; the one behind it still counts.
    EXPECT_EQ(Language::getFormattedString("T_NESTED", "A", "1", nullptr), "{1} {B");
    EXPECT_EQ(Language::getFormattedString("T_EMPTY", "", "-", nullptr), "x-y");
    // For an unknown key the key comes back as it is, without filling in the {NR} it contains.
    EXPECT_EQ(Language::getFormattedString("T_MISSING {NR}", "NR", "7", nullptr), "T_MISSING {NR}");

    // The map variant keeps the same rule: the {A} inserted for B stays, although A has a value.
    EXPECT_EQ(Language::getFormattedStringWithMap("T_CHAIN", {{"B", "{A}"}, {"A", "1"}, {"C", "3"}}),
              "1 and {A} and 3");
    EXPECT_EQ(Language::getFormattedStringWithMap("T_MISSING", {{"A", "1"}}), "T_MISSING");
}

// A language needs two letters, a separator _ or - and two letters of country; what follows the
// country is ignored. If the country is absent or too short, the language is given up as well, so
// "de" gives en and US, not de.
TEST(LocaleTest, LocaleTextGivesLanguageAndCountry) {
    struct Case {
        const char* text;
        const char* language;
        const char* country;
    };
    const Case cases[] = {
        {"pt_BR", "pt", "BR"}, {"de-DE", "de", "DE"}, {"en_GB_x", "en", "GB"},
        {"de", "en", "US"},    {"de_D", "en", "US"},  {"", "en", "US"},
    };
    for (const Case& c : cases) {
        const Locale locale(c.text);
        EXPECT_EQ(locale.language, c.language) << c.text;
        EXPECT_EQ(locale.country, c.country) << c.text;
    }
}

TEST(LocaleTest, CurrentLocaleIsReadFromTheHostAndKept) {
    const char* old = std::getenv("LC_ALL");
    // Copied before setenv, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    const Locale locale = Locale::getCurrentLocale();
    if (old) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again, since an empty LC_ALL is not the same as
        // none.
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(locale.language, "fr");
    EXPECT_EQ(locale.country, "CA");
    // LC_ALL has its old value again by now, so fr_CA is answered from what getCurrentLocale kept,
    // not from a new look at the environment.
    EXPECT_EQ(Locale::currentLocale().country, "CA");
    EXPECT_EQ(Locale::fallbackLocale().language, "en");
    EXPECT_EQ(Locale::fallbackLocale().country, "");
}

TEST_F(LanguageTest, ATableThatCannotBeReadOrIsDamagedGetsOneLineWithItsPathAndTheReason) {
    const std::string prefix = "Gannet: Error: l10n: ";
    // The line is the complete expected log output, with {path} standing for a path known only at
    // run time. textOfA is "a" where the entry was loaded and "A", the key, where nothing was.
    struct Case {
        const char* name;
        std::function<std::string(const kmtest::ResourceFolders&)> make;
        std::string line;
        const char* textOfA;
    };
    const auto table = [](const std::string& text) {
        // The text is captured by value because the returned function runs later, when the
        // argument is gone.
        return [text](const kmtest::ResourceFolders& folders) {
            return folders.addResource("l10n/en.strings", text);
        };
    };
    const Case cases[] = {
        {"intact, comments after the last entry",
         table("/* x */\n\"A\" = \"a\";\n// end\n/* \"quoted\" */\n"), "", "a"},
        {"not UTF-8", table("\"A\" = \"a\";\n\"B\" = \"\xff\";\n"),
         prefix + "{path} is damaged: it is not UTF-8 text (line 2)\n", "a"},
        {"no entry", table("PK\x03\x04 binary"),
         prefix + "{path} is damaged: it holds no entry \"key\" = \"text\";\n", "A"},
        {"cut in its last entry", table("\"A\" = \"a\";\n\n\"B\" = \"b"),
         prefix + "{path} is damaged: its last entry is unfinished (line 3)\n", "a"},
        {"a FIFO",
         [](const kmtest::ResourceFolders& folders) {
             // mkfifo makes no parent folders, so the l10n folder has to be there first. Opening a
             // FIFO for reading normally waits for a writer, so a plain open would hang the test
             // here.
             std::filesystem::create_directories(folders.resourcePath("l10n"));
             const std::string path = folders.resourcePath("l10n/en.strings");
             mkfifo(path.c_str(), 0600);
             return path;
         },
         prefix + "cannot read {path}: a FIFO, not a regular file\n", "A"},
        {"too long",
         [](const kmtest::ResourceFolders& folders) {
             const std::string path = folders.addResource("l10n/en.strings", "\"A\" = \"a\";");
             // Grows the file to one byte over the limit, 16777216 + 1 = 16777217, the number the
             // log line must show.
             std::filesystem::resize_file(path, LanguageParserOSXStrings::kMaxTableSize + 1);
             return path;
         },
         prefix + "cannot read {path}: 16777217 bytes, more than the 16777216 such a file may have\n", "A"},
    };
    for (const Case& c : cases) {
        kmtest::ResourceFolders folders;
        const std::string path = c.make(folders);
        std::string line = c.line;
        // The intact case has no {path} and keeps its empty line, which means nothing may be
        // logged.
        if (const size_t at = line.find("{path}"); at != std::string::npos) {
            line.replace(at, 6, path);
        }
        kmtest::LogCapture log;
        LanguageParserOSXStrings parser;
        // Only en.strings exists, so en_GB falls back to it; as the whole log is compared, the
        // absent en_GB table must not be reported.
        Language::loadStrings(&parser, "l10n", Locale("en", "GB"));
        EXPECT_EQ(log.take(), line) << c.name;
        // What could be read is kept; the key stands for a text that was not.
        EXPECT_EQ(Language::getString("A"), c.textOfA) << c.name;
    }
}
