/*
 * Checks the conversion of JSON text into engine containers, the array search and text dump over
 * them, and the request for a remote property list. Many results are compared through describe,
 * which spells out texts, arrays and dictionaries and gives ? for the plain object that marks a
 * failed parse. The request test runs a local HTTP server and works through main-thread tasks
 * until the target has its answer, since that comes after the call has returned.
 */
#include "service/data/GNDictionaryExtensions.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNString.h"
#include "support/ContainerText.h"
#include "support/LoopbackHttpServer.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gannet::GNArray;
using gannet::GNDictionary;
using gannet::GNObject;
using gannet::GNString;
using kmtest::describe;
using mvutil::GNDictionaryExtensions;

namespace {

// Gives null when the root is no JSON object. That includes text that does not parse, because the
// plain object returned for it fails the cast.
GNDictionary* dictionaryOf(const std::string& json) {
    return dynamic_cast<GNDictionary*>(GNDictionaryExtensions::parseJSON(json));
}

class GNDictionaryExtensionsTest : public kmtest::ServiceLibraryTest {};

// Receives the remote dictionary.
class DictionaryTarget : public GNObject {
public:
    // Keeps the description and not the pointer, so nothing has to be retained, and a second
    // delivery would show as a second entry.
    void receive(GNObject* dictionary) { received.push_back(describe(dictionary)); }
    std::vector<std::string> received;
};

} // namespace

TEST_F(GNDictionaryExtensionsTest, JsonValuesBecomeTextsArraysAndDictionaries) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Numbers and booleans become texts, and null becomes an empty array. Fractions are rounded to
    // a whole number with ties going to the even one: 2.5 gives 2, 3.5 gives 4, 2.7 gives 3, and
    // -0.4 gives -0 with its sign kept. A member with an empty name is dropped.
    const Case cases[] = {
        {R"({"a":[1,2.5,"x",true,null]})", R"({a=["1","2","x","true",[]]})"},
        {R"([3.5, 2.7, -0.4, false, -2147483648, 2147483647])", R"(["4","3","-0","false","-2147483648","2147483647"])"},
        // Integers beyond 32 bits are left out, never stored as a null.
        {R"({"big":4294967296,"huge":18446744073709551615,"low":-2147483649,"kept":"y"})", R"({kept="y"})"},
        {R"([1, 4294967296, 2])", R"(["1","2"])"},
        {"// the default reader takes comments\n{\"k\": {\"n\": \"v\"}}", R"({k={n="v"}})"},
        {R"({"": "no key", "ok": "1"})", R"({ok="1"})"},
        {R"("just text")", R"("just text")"},
        {"null", "[]"},
        // No JSON, and a root that converts to nothing: a plain object.
        {R"({"a":)", "?"},
        {"", "?"},
        {"4294967296", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(GNDictionaryExtensions::parseJSON(c.json)), c.expected) << c.json;
    }
    // The result has to be a dictionary, so a root of another kind is put under the key root. Text
    // that does not parse leaves the plain object there.
    GNDictionary* wrapped = GNDictionaryExtensions::createWithJSON("[1]");
    EXPECT_EQ(describe(wrapped), R"({root=["1"]})");
    EXPECT_EQ(describe(GNDictionaryExtensions::createWithJSON("{")), "{root=?}");
}

TEST_F(GNDictionaryExtensionsTest, NestingTenThousandDeepIsAnErrorNotAStackOverflow) {
    // The brackets match and the text is well-formed JSON, so the error comes from the depth
    // alone.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_EQ(describe(GNDictionaryExtensions::parseJSON(deep)), "?");
    // Objects are tried at the same depth as well: 10000 times {"a": around a single 1, then as
    // many closing braces.
    const std::string objects = [] {
        std::string text;
        for (int i = 0; i < 10000; ++i) {
            text += "{\"a\":";
        }
        return text + "1" + std::string(10000, '}');
    }();
    EXPECT_EQ(describe(GNDictionaryExtensions::parseJSON(objects)), "?");
}

TEST_F(GNDictionaryExtensionsTest, FindArrayReturnsOnlyArraysAndTheFirstNestedDictionaryDecides) {
    GNDictionary* tree = dictionaryOf(R"({
        "list": [1, 2],
        "text": "not an array",
        "first": {"inner": {"deep": ["d"]}},
        "second": {"other": ["o"]},
        "rows": [{"row": ["r"]}]
    })");
    ASSERT_NE(tree, nullptr);
    struct Case {
        const char* key;
        const char* expected;
    };
    // The key text exists but holds a string, so it gives null. The key deep lies two dictionaries
    // down, which shows that the search goes on into nested ones.
    const Case cases[] = {
        {"list", R"(["1","2"])"},
        {"text", "null"},
        {"deep", R"(["d"])"},
        // The first nested dictionary ("first") is searched and decides, even when it holds nothing.
        {"other", "null"},
        {"row", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(GNDictionaryExtensions::findArray(tree, c.key)), c.expected) << c.key;
    }
    // JSON members arrive in the order of their names.
    GNDictionary* rowsFirst = dictionaryOf(R"({"b_later": {"row": ["l"]}, "a_rows": [1, {"row": ["r"]}]})");
    // a_rows sorts before b_later although it is written second. The search passes over the 1 in
    // that array and enters the dictionary behind it, so r is found before l.
    EXPECT_EQ(describe(GNDictionaryExtensions::findArray(rowsFirst, "row")), R"(["r"])");
}

TEST_F(GNDictionaryExtensionsTest, DumpNamesKeysAndValuesWithOneTabPerLevel) {
    EXPECT_EQ(GNDictionaryExtensions::toString(dictionaryOf(R"({"k":"v"})")), "Key: k\nValue: v\n");
    // A nested container prints its kind on the value line and its contents one tab deeper. Array
    // elements have no key line.
    EXPECT_EQ(GNDictionaryExtensions::toString(dictionaryOf(R"({"a":["x",{"m":"w"}],"d":{"n":"v"}})")),
              "Key: a\nValue: Array\n\tValue: x\n\tValue: Dictionary\n\t\tKey: m\n\t\tValue: w\n"
              "Key: d\nValue: Dictionary\n\tKey: n\n\tValue: v\n");

    GNDictionary* mixed = GNDictionary::create();
    mixed->setObject(gannet::GNInteger::create(7), "number");
    // A value that is no text, array or dictionary is shown by its type name, so the 7 does not
    // appear.
    EXPECT_EQ(GNDictionaryExtensions::toString(mixed), "Key: number\nValue: gannet::GNInteger\n");
    GNDictionary* integerKeys = GNDictionary::create();
    integerKeys->setObject(GNString::create("v"), 3);
    // The dump lists text keys only, so a dictionary with integer keys gives an empty text.
    EXPECT_EQ(GNDictionaryExtensions::toString(integerKeys), "");
}

TEST_F(GNDictionaryExtensionsTest, RemotePropertyListReachesTheTargetOnceEvenWhenTheRequestFails) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>rateme</key><string>30</string></dict></plist>)";
    kmtest::LoopbackHttpServer server([&plist](const kmtest::LoopbackHttpServer::Request& request) {
        kmtest::LoopbackHttpServer::Reply reply;
        // The 404 reply carries a well-formed property list on purpose. Expecting an empty
        // dictionary for it shows that the status decides and the body of an error is not used.
        reply.status = request.target == "/config.plist" ? 200 : 404;
        reply.body = request.target == "/config.plist" ? plist : "<plist><dict><key>a</key><string>b</string></dict></plist>";
        return reply;
    });
    struct Case {
        std::string url;
        std::string expected;
    };
    // One good answer, one HTTP error and one address where nothing listens. The failing requests
    // still call the target, so a caller never waits in vain.
    const Case cases[] = {
        {server.url("/config.plist"), R"({rateme="30"})"},
        {server.url("/missing.plist"), "{}"},
        {"http://127.0.0.1:" + std::to_string(kmtest::LoopbackHttpServer::unusedPort()) + "/", "{}"},
    };
    for (const Case& c : cases) {
        auto* target = new DictionaryTarget();
        GNDictionaryExtensions::requestDictionary(c.url.c_str(), target,
                                                  gannet::gnCallFuncOSelector(&DictionaryTarget::receive));
        // The request holds the target until it has answered.
        EXPECT_EQ(target->retainCount(), 2u);
        ASSERT_TRUE(kmtest::runMainThreadTasksUntil([&] { return !target->received.empty(); })) << c.url;
        // More tasks are run after the first answer so that a repeated delivery would be caught by
        // the comparison below.
        drainQueue();
        EXPECT_EQ(target->received, std::vector<std::string>{c.expected}) << c.url;
        // Popping the pool drops references that were waiting for autorelease, so the count is
        // down to the one from new. A fresh pool takes its place at the end of the round.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(target->retainCount(), 1u);
        target->release();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
}
