/*
 * Exercises GNDictionary, an insertion-ordered map whose keys are either text or integers, not a
 * mix. The tests read its effects through the reference counts on the values, the order of the
 * keys it returns, and the assertion text it logs on misuse. A fixture gives each test an
 * autorelease pool. Local values are taken out of the dictionary before they go out of scope,
 * because the dictionary releases what it still holds when it is destroyed.
 */
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "support/LogCapture.h"

#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using kmtest::Tracked;

// Owns one reference to another object and gives it back when destroyed.
class Holder : public GNObject {
public:
    // Takes over the caller's reference without retaining, so the caller must not release it
    // again.
    explicit Holder(GNObject* held) : mHeld(held) {}
    ~Holder() override { mHeld->release(); }

private:
    GNObject* mHeld;
};

class GNDictionaryTest : public testing::Test {
protected:
    // The pool must be in place before a test makes autoreleased objects such as those from
    // GNString::create.
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    // Frees the pooled objects while the fixture's destroyed list still exists.
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Copies the keys out as strings. A null array, which allKeys gives for an empty dictionary,
    // becomes an empty vector. The cast is unchecked, so pass only keys of a text dictionary.
    static std::vector<std::string> textKeys(GNArray* keys) {
        std::vector<std::string> texts;
        for (uint32_t i = 0; keys && i < keys->count(); ++i) {
            texts.emplace_back(static_cast<GNString*>(keys->objectAtIndex(i))->getCString());
        }
        return texts;
    }
    // Works as textKeys does, but for integer dictionaries; the values are 32 bits wide, so a
    // larger key shows up cut down.
    static std::vector<int32_t> integerKeys(GNArray* keys) {
        std::vector<int32_t> values;
        for (uint32_t i = 0; keys && i < keys->count(); ++i) {
            values.push_back(static_cast<GNInteger*>(keys->objectAtIndex(i))->getValue());
        }
        return values;
    }

    // Tracked objects are handed this list and add their name to it as they are destroyed, so it
    // must outlive them.
    std::vector<std::string> destroyed;
};

} // namespace

// The count goes 1, 2, 2: the local's own reference plus one for the entry, however often the same
// object is set.
TEST_F(GNDictionaryTest, SettingSameObjectTwiceTakesOneReference) {
    GNDictionary dictionary;
    GNObject value;
    dictionary.setObject(&value, "a");
    dictionary.setObject(&value, "a");
    EXPECT_EQ(value.retainCount(), 2u);
    EXPECT_EQ(dictionary.count(), 1u);
    dictionary.removeAllObjects();
    EXPECT_EQ(value.retainCount(), 1u);
}

TEST_F(GNDictionaryTest, ReplacingMovesKeyToEndAndReleasesOldObject) {
    GNDictionary dictionary;
    auto* first = new Tracked(&destroyed, "first");
    GNObject second, replacement;
    dictionary.setObject(first, "a");
    // Leaves the dictionary as sole owner, so replacing the entry must destroy the object.
    first->release();
    dictionary.setObject(&second, "b");
    dictionary.setObject(&replacement, "a");

    EXPECT_EQ(textKeys(dictionary.allKeys()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
    EXPECT_EQ(dictionary.objectForKey("a"), &replacement);
    EXPECT_EQ(replacement.retainCount(), 2u);
    dictionary.removeAllObjects();
}

TEST_F(GNDictionaryTest, ReplacedObjectDiesOnlyAfterNewObjectIsStored) {
    // The old object holds the only reference to the new one: releasing it first would free the new one.
    GNDictionary dictionary;
    auto* inner = new Tracked(&destroyed, "inner");
    auto* outer = new Holder(inner);
    dictionary.setObject(outer, 7);
    // From here the dictionary alone keeps outer alive, and outer alone keeps inner alive.
    outer->release();
    dictionary.setObject(inner, 7);

    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(dictionary.objectForKey(7), inner);
    // Storing raised the count of inner to 2, and the end of outer gave one back.
    EXPECT_EQ(inner->retainCount(), 1u);
}

TEST_F(GNDictionaryTest, IntegerKeysKeepInsertionOrder) {
    GNDictionary dictionary;
    GNObject value;
    for (intptr_t key : {30, -4, 12, 0}) {
        dictionary.setObject(&value, key);
    }
    EXPECT_EQ(integerKeys(dictionary.allKeys()), (std::vector<int32_t>{30, -4, 12, 0}));
    dictionary.removeObjectForKey(12);
    EXPECT_EQ(integerKeys(dictionary.allKeys()), (std::vector<int32_t>{30, -4, 0}));
    // One reference of its own and one for each of the keys 30, -4 and 0 that remain.
    EXPECT_EQ(value.retainCount(), 4u);
    dictionary.removeAllObjects();
}

// The first key stored fixes the kind, and taking out all the entries does not open the choice
// again.
TEST_F(GNDictionaryTest, KeyKindStaysAfterRemovingEverything) {
    GNDictionary dictionary;
    GNObject value;
    dictionary.setObject(&value, "a");
    dictionary.removeAllObjects();

    kmtest::LogCapture log;
    dictionary.setObject(&value, 1);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: this dictionary doesn't use integer as key.\n");
    EXPECT_EQ(dictionary.count(), 0u);
    EXPECT_EQ(value.retainCount(), 1u);
}

// Each case starts from a dictionary with one entry of the stated kind, runs one wrong call and
// expects one assertion line and no other effect. A wrong lookup also answers null.
TEST_F(GNDictionaryTest, MisuseAssertsAndChangesNothing) {
    struct Case {
        const char* name;
        bool textKeyed;
        std::function<void(GNDictionary&, GNObject&)> action;
        const char* message;
    };
    const Case cases[] = {
        {"null object, text key", true, [](GNDictionary& d, GNObject&) { d.setObject(nullptr, "k"); },
         "Invalid Argument!"},
        {"empty text key", true, [](GNDictionary& d, GNObject& o) { d.setObject(&o, ""); },
         "Invalid Argument!"},
        {"null object, integer key", false, [](GNDictionary& d, GNObject&) { d.setObject(nullptr, 3); },
         "Invalid Argument!"},
        {"integer key into text dictionary", true, [](GNDictionary& d, GNObject& o) { d.setObject(&o, 3); },
         "this dictionary doesn't use integer as key."},
        {"text key into integer dictionary", false,
         [](GNDictionary& d, GNObject& o) { d.setObject(&o, "k"); },
         "this dictionary doesn't use string as key."},
        {"integer lookup in text dictionary", true,
         [](GNDictionary& d, GNObject&) { EXPECT_EQ(d.objectForKey(1), nullptr); },
         "this dictionary does not use integer as key."},
        {"text lookup in integer dictionary", false,
         [](GNDictionary& d, GNObject&) { EXPECT_EQ(d.objectForKey("k"), nullptr); },
         "this dictionary does not use string as key."},
        {"text removal from integer dictionary", false,
         [](GNDictionary& d, GNObject&) { d.removeObjectForKey("k"); },
         "this dictionary doesn't use string as its key"},
        {"integer removal from text dictionary", true,
         [](GNDictionary& d, GNObject&) { d.removeObjectForKey(1); },
         "this dictionary doesn't use integer as its key"},
        {"empty text key removal", true, [](GNDictionary& d, GNObject&) { d.removeObjectForKey(""); },
         "Invalid Argument!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GNDictionary dictionary;
        GNObject stored, other;
        if (c.textKeyed) {
            dictionary.setObject(&stored, "k");
        } else {
            dictionary.setObject(&stored, 1);
        }
        kmtest::LogCapture log;
        c.action(dictionary, other);
        // The whole log is compared, so a second assertion or a changed wording fails too.
        EXPECT_EQ(log.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n");
        EXPECT_EQ(dictionary.count(), 1u);
        // Two references for stored, its own and the entry's, and one for other show that the call
        // neither took nor dropped any.
        EXPECT_EQ(stored.retainCount(), 2u);
        EXPECT_EQ(other.retainCount(), 1u);
        dictionary.removeAllObjects();
    }
}

// Until the first key is stored there is no key kind, so lookups and removals of either kind pass
// without an assertion.
TEST_F(GNDictionaryTest, FreshDictionaryAnswersNothingSilently) {
    GNDictionary dictionary;
    kmtest::LogCapture log;
    EXPECT_EQ(dictionary.objectForKey("a"), nullptr);
    EXPECT_EQ(dictionary.objectForKey(1), nullptr);
    dictionary.removeObjectForKey("a");
    dictionary.removeObjectForKey(1);
    EXPECT_EQ(dictionary.allKeys(), nullptr);
    EXPECT_EQ(dictionary.allKeysForObject(&dictionary), nullptr);
    EXPECT_EQ(dictionary.randomObject(), nullptr);
    EXPECT_EQ(dictionary.count(), 0u);
    EXPECT_EQ(log.take(), "");
}

TEST_F(GNDictionaryTest, EmptiedDictionaryHasNoKeysOrRandomObject) {
    GNDictionary dictionary;
    GNObject value;
    dictionary.setObject(&value, "a");
    dictionary.removeObjectForKey("a");
    // An empty dictionary gives null here, not an empty array, so callers have to test the
    // pointer.
    EXPECT_EQ(dictionary.allKeys(), nullptr);
    EXPECT_EQ(dictionary.randomObject(), nullptr);
    EXPECT_EQ(dictionary.objectForKey("a"), nullptr);
}

TEST_F(GNDictionaryTest, ValueForKeyGivesOnlyStrings) {
    GNDictionary dictionary;
    GNString text("hello");
    GNInteger number(42);
    dictionary.setObject(&text, "text");
    dictionary.setObject(&number, "number");

    EXPECT_EQ(dictionary.valueForKey("text"), &text);
    // A value of another class and a missing key both give an empty string object instead of null,
    // so the result can be dereferenced at once.
    EXPECT_STREQ(dictionary.valueForKey("number")->getCString(), "");
    EXPECT_STREQ(dictionary.valueForKey("missing")->getCString(), "");
    dictionary.removeAllObjects();
}

TEST_F(GNDictionaryTest, LongTextKeysAreKeptWhole) {
    // Two paths that differ only before their last 256 bytes must stay two entries.
    const std::string tail(256, 'x');
    // Each path has 44 + 256 = 300 characters, and only the first 44 tell them apart.
    const std::string pathA = std::string(44, 'a') + tail;
    const std::string pathB = std::string(44, 'b') + tail;
    GNDictionary dictionary;
    GNObject valueA, valueB;
    dictionary.setObject(&valueA, pathA);
    dictionary.setObject(&valueB, pathB);

    EXPECT_EQ(dictionary.count(), 2u);
    EXPECT_EQ(dictionary.objectForKey(pathA), &valueA);
    EXPECT_EQ(dictionary.objectForKey(pathB), &valueB);
    EXPECT_EQ(dictionary.objectForKey(tail), nullptr);
    EXPECT_EQ(textKeys(dictionary.allKeys()), (std::vector<std::string>{pathA, pathB}));
    EXPECT_STREQ(dictionary.firstElement()->getStrKey(), pathA.c_str());
    dictionary.removeAllObjects();
}

TEST_F(GNDictionaryTest, IntegerKeyBeyond32BitsIsFoundButReportedByLowBits) {
    // The shift needs an intptr_t of more than 32 bits. The result is 4294967301, whose low 32
    // bits are 5.
    const intptr_t bigKey = (static_cast<intptr_t>(1) << 32) + 5;
    GNDictionary dictionary;
    GNObject value;
    dictionary.setObject(&value, bigKey);

    EXPECT_EQ(dictionary.objectForKey(bigKey), &value);
    // Lookup compares the whole key, so 5 misses, while allKeys passes through a 32-bit integer
    // and reports 5.
    EXPECT_EQ(dictionary.objectForKey(5), nullptr);
    EXPECT_EQ(integerKeys(dictionary.allKeys()), std::vector<int32_t>{5});
    EXPECT_EQ(dictionary.firstElement()->getIntKey(), bigKey);
    dictionary.removeAllObjects();
}

// Both strings read "same", but objects are matched by pointer, so y is left out.
TEST_F(GNDictionaryTest, AllKeysForObjectMatchesIdentityInOrder) {
    GNDictionary dictionary;
    GNString shared("same"), equalText("same");
    dictionary.setObject(&shared, "x");
    dictionary.setObject(&equalText, "y");
    dictionary.setObject(&shared, "z");

    EXPECT_EQ(textKeys(dictionary.allKeysForObject(&shared)), (std::vector<std::string>{"x", "z"}));
    // The dictionary serves as an object it does not hold. With entries present, no match gives an
    // empty array, not null.
    GNArray* none = dictionary.allKeysForObject(&dictionary);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
    dictionary.removeAllObjects();
}

TEST_F(GNDictionaryTest, RandomObjectIsOneOfTheValues) {
    GNDictionary byText, byInteger;
    GNObject a, b;
    byText.setObject(&a, "a");
    byText.setObject(&b, "b");
    byInteger.setObject(&a, -1);
    byInteger.setObject(&b, 2);
    // The draws check only that a stored value comes back, not how evenly, so chance cannot fail
    // the test.
    for (int i = 0; i < 20; ++i) {
        GNObject* fromText = byText.randomObject();
        GNObject* fromInteger = byInteger.randomObject();
        EXPECT_TRUE(fromText == &a || fromText == &b);
        EXPECT_TRUE(fromInteger == &a || fromInteger == &b);
    }
    byText.removeAllObjects();
    byInteger.removeAllObjects();
}

TEST_F(GNDictionaryTest, CopyIsDeepAndKeepsOrderAndKind) {
    GNDictionary original;
    auto* b = new GNString("beta");
    auto* a = new GNString("alpha");
    original.setObject(b, "b");
    original.setObject(a, "a");
    b->release();
    a->release();

    auto* copied = static_cast<GNDictionary*>(original.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(textKeys(copied->allKeys()), (std::vector<std::string>{"b", "a"}));
    auto* copiedA = static_cast<GNString*>(copied->objectForKey("a"));
    EXPECT_NE(copiedA, a);
    EXPECT_STREQ(copiedA->getCString(), "alpha");
    // A count of 1 shows that the copy's entry is the string's only owner.
    EXPECT_EQ(copiedA->retainCount(), 1u);

    kmtest::LogCapture log;
    GNObject value;
    copied->setObject(&value, 1);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: this dictionary doesn't use integer as key.\n");
    copied->release();
}

TEST_F(GNDictionaryTest, CreateWithDictionaryGivesAutoreleasedCopy) {
    GNDictionary original;
    GNString text("t");
    original.setObject(&text, 9);
    GNDictionary* copied = GNDictionary::createWithDictionary(&original);
    ASSERT_NE(copied, nullptr);
    // The pool owns the copy, so the test must not release it.
    EXPECT_TRUE(GNPoolManager::sharedPoolManager()->getCurReleasePool()->contains(copied));
    EXPECT_STREQ(static_cast<GNString*>(copied->objectForKey(9))->getCString(), "t");
    EXPECT_EQ(GNDictionary::createWithDictionary(nullptr), nullptr);
    original.removeAllObjects();
}

TEST_F(GNDictionaryTest, CopySkipsValuesThatCannotBeCopied) {
    GNDictionary original;
    GNObject plain;
    GNString text("kept");
    original.setObject(&plain, "plain");
    original.setObject(&text, "text");

    kmtest::LogCapture log;
    auto* copied = static_cast<GNDictionary*>(original.copyWithZone(nullptr));
    // The plain object cannot copy itself, which logs the first line; the second is what storing a
    // null object logs. The entry is skipped and the copy goes on to text.
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: not implement\n"
                          "Gannet: Error: Assert failed: Invalid Argument!\n");
    EXPECT_EQ(textKeys(copied->allKeys()), std::vector<std::string>{"text"});
    copied->release();

    kmtest::LogCapture zoneLog;
    GNZone zone;
    // With plain gone, the one assertion left comes from passing this zone, and a copy is returned
    // all the same.
    original.removeObjectForKey("plain");
    copied = static_cast<GNDictionary*>(original.copyWithZone(&zone));
    EXPECT_EQ(zoneLog.take(), "Gannet: Error: Assert failed: GNDictionary should not be inherited.\n");
    EXPECT_EQ(copied->count(), 1u);
    copied->release();
    original.removeAllObjects();
}

TEST_F(GNDictionaryTest, RemoveObjectsForKeysRemovesListedKeys) {
    GNDictionary dictionary;
    GNObject value;
    for (const char* key : {"a", "b", "c", "d"}) {
        dictionary.setObject(&value, key);
    }
    // The null ends the argument list. The key "missing" is in no entry and must be passed over.
    GNArray* keys =
        GNArray::create(GNString::create("b"), GNString::create("missing"), GNString::create("d"), nullptr);
    dictionary.removeObjectsForKeys(keys);
    EXPECT_EQ(textKeys(dictionary.allKeys()), (std::vector<std::string>{"a", "c"}));
    // Its own reference and four entries make 5; two removals leave 3.
    EXPECT_EQ(value.retainCount(), 3u);
    dictionary.removeAllObjects();
}

TEST_F(GNDictionaryTest, RemoveAllAndDestructorReleaseInInsertionOrder) {
    auto* dictionary = new GNDictionary();
    for (const char* name : {"one", "two", "three"}) {
        auto* value = new Tracked(&destroyed, name);
        dictionary->setObject(value, name);
        // Once the local reference is gone, each object dies the moment the dictionary lets go, so
        // destroyed records the release order.
        value->release();
    }
    dictionary->removeAllObjects();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"one", "two", "three"}));

    auto* last = new Tracked(&destroyed, "last");
    dictionary->setObject(last, "x");
    last->release();
    dictionary->release();
    EXPECT_EQ(destroyed.back(), "last");
}

TEST_F(GNDictionaryTest, WalkMayRemoveTheCurrentEntry) {
    GNDictionary dictionary;
    GNObject value;
    for (intptr_t key = 1; key <= 5; ++key) {
        dictionary.setObject(&value, key);
    }
    std::vector<intptr_t> walked;
    // Removing 2 and 4 as they are visited must neither end the walk nor skip 3 or 5.
    GNDICT_FOREACH(&dictionary, element) {
        walked.push_back(element->getIntKey());
        if (element->getIntKey() % 2 == 0) {
            dictionary.removeObjectForKey(element->getIntKey());
        }
    }
    EXPECT_EQ(walked, (std::vector<intptr_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(integerKeys(dictionary.allKeys()), (std::vector<int32_t>{1, 3, 5}));
    dictionary.removeAllObjects();
}

// After the assertion, an accessor of the wrong kind still returns, with an empty text or 0.
TEST_F(GNDictionaryTest, EntryKeyAccessorsAssertForTheOtherKind) {
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    GNObject value;
    const Case cases[] = {
        {"null text key", [&] { GNDictElement element(nullptr, &value); }, "Invalid key value."},
        {"empty text key", [&] { GNDictElement element("", &value); }, "Invalid key value."},
        {"text key of integer entry",
         [&] { EXPECT_STREQ(GNDictElement(static_cast<intptr_t>(3), &value).getStrKey(), ""); },
         "Should not call this function for integer dictionary"},
        {"integer key of text entry", [&] { EXPECT_EQ(GNDictElement("k", &value).getIntKey(), 0); },
         "Should not call this function for string dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmtest::LogCapture log;
        c.action();
        EXPECT_EQ(log.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n");
    }
    EXPECT_EQ(value.retainCount(), 1u);
}
