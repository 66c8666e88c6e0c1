/*
 * Checks the text that a printing visitor builds from boxed values and containers. An object
 * receives the printer through acceptVisitor, and the text piles up inside the printer until it is
 * cleared. Containers open with a newline, indent their members one tab deeper and close on a line
 * of their own, while plain values ignore the level. Boxed values are autoreleased, so the fixture
 * opens a pool before each test and purges it afterwards.
 */
#include "gannet/base/GNPrettyPrinter.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNFloat.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNSet.h"
#include "gannet/base/GNString.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace gannet;

namespace {

class GNPrettyPrinterTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    static std::string print(GNObject* object, int level = 0) {
        GNPrettyPrinter printer(level);
        object->acceptVisitor(printer);
        return printer.getResult();
    }
};

// Autoreleased, so a table row can build its tree in one expression.
template <typename Box, typename Value> GNObject* boxed(Value value) {
    return (new Box(value))->autorelease();
}

// Entries go in one by one from left to right, which fixes the order the dictionary prints them
// in.
GNDictionary* dictionaryOf(std::initializer_list<std::pair<const char*, GNObject*>> entries) {
    GNDictionary* dictionary = GNDictionary::create();
    for (const auto& entry : entries) {
        dictionary->setObject(entry.second, entry.first);
    }
    return dictionary;
}

} // namespace

TEST_F(GNPrettyPrinterTest, PrintsValuesAndContainers) {
    struct Case {
        const char* name;
        // A function rather than an object, so each tree is built inside the loop, under the trace
        // of its own row.
        std::function<GNObject*()> build;
        int level;
        std::string expected;
    };
    // An empty container still prints both line breaks, leaving a blank line between its tags. A
    // set adds a newline after its closing tag, which arrays and dictionaries do not.
    const Case cases[] = {
        {"true", [] { return boxed<GNBool>(true); }, 0, "true"},
        {"false", [] { return boxed<GNBool>(false); }, 3, "false"},
        {"integer", [] { return boxed<GNInteger>(-42); }, 0, "-42"},
        {"float with six decimals", [] { return boxed<GNFloat>(1.5f); }, 0, "1.500000"},
        {"double with six decimals", [] { return boxed<GNDouble>(-2.25); }, 0, "-2.250000"},
        {"string as it is", [] { return GNString::create("a b\tc"); }, 2, "a b\tc"},
        {"array of 1 and 2",
         [] { return GNArray::create(boxed<GNInteger>(1), boxed<GNInteger>(2), nullptr); }, 0,
         "\n<array>\n\t00: 1\n\t01: 2\n</array>"},
        {"empty array", [] { return GNArray::create(); }, 0, "\n<array>\n\n</array>"},
        {"array at level 1", [] { return GNArray::createWithObject(GNString::create("x")); }, 1,
         "\n\t<array>\n\t\t00: x\n\t</array>"},
        {"dictionary in insertion order",
         [] {
             return dictionaryOf({{"b", boxed<GNInteger>(2)}, {"a", GNString::create("one")}});
         },
         0, "\n<dict>\n\tb: 2\n\ta: one\n</dict>"},
        {"empty dictionary", [] { return GNDictionary::create(); }, 0, "\n<dict>\n\n</dict>"},
        {"array inside dictionary",
         [] {
             // The key is followed by a colon and a space, then the nested array starts its own
             // line at level 1, so its member sits at two tabs and its closing tag at one.
             return dictionaryOf({{"list", GNArray::createWithObject(boxed<GNBool>(true))}});
         },
         0, "\n<dict>\n\tlist: \n\t<array>\n\t\t00: true\n\t</array>\n</dict>"},
        {"empty set", [] { return GNSet::create(); }, 0, "\n<set>\n\n</set>\n"},
        {"set of one at level 1",
         [] {
             GNSet* set = GNSet::create();
             set->addObject(GNString::create("m"));
             return set;
         },
         1, "\n\t<set>\n\t\tm\n\t</set>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(print(c.build(), c.level), c.expected);
    }
}

TEST_F(GNPrettyPrinterTest, ArrayIndexesPastNinetyNineKeepAllDigits) {
    GNArray* array = GNArray::create();
    // Indexes are padded to at least two digits, so 1 prints as 01. It takes 101 elements to reach
    // index 100, the first with three digits.
    for (int i = 0; i < 101; ++i) {
        array->addObject(boxed<GNInteger>(i));
    }
    const std::string text = print(array);
    EXPECT_NE(text.find("\n\t99: 99\n\t100: 100\n</array>"), std::string::npos);
}

TEST_F(GNPrettyPrinterTest, SetMembersFollowAddressOrder) {
    GNObject* first = GNString::create("p");
    GNObject* second = GNString::create("q");
    // Ordered by address here, then added in the opposite order below, so a set that printed in
    // insertion order would fail.
    if (second < first) {
        std::swap(first, second);
    }
    GNSet* set = GNSet::create();
    set->addObject(second);
    set->addObject(first);
    const std::string expected = "\n<set>\n\t" + std::string(static_cast<GNString*>(first)->getCString()) +
                                 "\n\t" + static_cast<GNString*>(second)->getCString() + "\n</set>\n";
    EXPECT_EQ(print(set), expected);
}

TEST_F(GNPrettyPrinterTest, OtherObjectsPrintTheirAddress) {
    GNObject plain;
    char address[32];
    // The spelling of %p differs between platforms, so the expected text is formatted at run time
    // from the same address.
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(&plain));
    EXPECT_EQ(print(&plain), address);
}

TEST_F(GNPrettyPrinterTest, IntegerKeyedDictionaryPrintsEmptyKeysAfterAsserting) {
    GNDictionary* dictionary = GNDictionary::create();
    dictionary->setObject(boxed<GNInteger>(5), 1);
    // Opened after the insertion, so the captured text comes from printing alone: asking for a
    // string key asserts and yields an empty one, while the value 5 is still printed.
    kmtest::LogCapture log;
    EXPECT_EQ(print(dictionary), "\n<dict>\n\t: 5\n</dict>");
    EXPECT_EQ(log.take(),
              "Gannet: Error: Assert failed: Should not call this function for integer dictionary\n");
}

TEST_F(GNPrettyPrinterTest, ResultAccumulatesUntilCleared) {
    GNPrettyPrinter printer;
    boxed<GNInteger>(1)->acceptVisitor(printer);
    boxed<GNBool>(false)->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "1false");
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
    // The level can change on a printer already in use; the next container then starts at two
    // tabs.
    printer.setIndentLevel(2);
    GNArray::create()->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n\t\t<array>\n\n\t\t</array>");
}
