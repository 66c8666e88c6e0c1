/*
 * Turns JSON text into engine containers, fetches dictionaries over HTTP, and searches or prints
 * dictionaries. parseJSONData builds a Json::Value tree, which newObjectFromJson converts
 * recursively, with strings, booleans and numbers all becoming GNString. A request is an object of
 * its own: requestDictionary sets it up, requestData keeps it alive during the transfer, and
 * onAnswer hands the target a dictionary and lets the request go. Searching and printing both walk
 * the text keys through forEachTextKey.
 */
#include "service/data/GNDictionaryExtensions.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"

#include <cxxabi.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace mvutil {

namespace {

using gannet::GNArray;
using gannet::GNDictionary;
using gannet::GNObject;
using gannet::GNString;

// A new GNString owned by the caller.
GNString* newText(const std::string& text) {
    return new GNString(text);
}

// Gives the number without decimals: 2.5 becomes "2" and 3.5 becomes "4".
GNString* newRoundedText(double number) {
    // "%.0f" rounds half to even, as the values have always been shown; a huge real has many digits.
    char digits[64];
    const int length = std::snprintf(digits, sizeof(digits), "%.0f", number);
    if (length >= 0 && static_cast<size_t>(length) < sizeof(digits)) {
        return newText(std::string(digits, static_cast<size_t>(length)));
    }
    // The first call returned the full length, which sizes the second: 1e100 needs 101 characters
    // and does not fit in 64.
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.0f", number);
    return newText(text);
}

// The value as a new engine object owned by the caller; null for an integer beyond the 32-bit range.
GNObject* newObjectFromJson(const Json::Value& value) {
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Fetched as a range, so a zero byte inside the JSON string does not cut the std::string
        // short.
        value.getString(&begin, &end);
        return newText(begin ? std::string(begin, end) : std::string());
    }
    case Json::booleanValue:
        return newText(value.asBool() ? "true" : "false");
    case Json::intValue:
    case Json::uintValue:
        // Unsigned values pass too when they fit: 2147483647 becomes text, 2147483648 gives null
        // and is left out by the array and object cases below.
        return value.isInt() ? newText(std::to_string(value.asInt())) : nullptr;
    case Json::realValue:
        return newRoundedText(value.asDouble());
    case Json::arrayValue: {
        auto* array = new GNArray(value.size() > 0 ? value.size() : 1);
        for (const Json::Value& element : value) {
            if (GNObject* converted = newObjectFromJson(element)) {
                array->addObject(converted);
                // Drops the reference from creation, leaving the container's own. A skipped null
                // element closes the gap: [1, 3000000000, 2] becomes an array of "1" and "2".
                converted->release();
            }
        }
        return array;
    }
    case Json::objectValue: {
        auto* dictionary = new GNDictionary();
        for (auto member = value.begin(); member != value.end(); ++member) {
            const std::string name = member.name();
            // The dictionary takes no empty key.
            if (name.empty()) {
                continue;
            }
            if (GNObject* converted = newObjectFromJson(*member)) {
                dictionary->setObject(converted, name);
                converted->release();
            }
        }
        return dictionary;
    }
    case Json::nullValue:
    default:
        // JSON null becomes an empty array, so a member set to null keeps its key and is found by
        // findArray as an array without elements.
        return new GNArray();
    }
}

// Takes over the caller's reference and puts a plain GNObject in place of null, so the parse
// functions never return null.
GNObject* autoreleased(GNObject* object) {
    if (!object) {
        object = new GNObject();
    }
    object->autorelease();
    return object;
}

// The dictionary's text keys in its order.
template <typename Visit> void forEachTextKey(GNDictionary* dictionary, Visit visit) {
    GNArray* keys = dictionary->allKeys();
    if (!keys) {
        return;
    }
    for (GNObject* key : *keys) {
        if (auto* text = dynamic_cast<GNString*>(key)) {
            // The visitor returns true to end the walk early; keys that are not GNString are
            // passed over.
            if (visit(text->getCString(), dictionary->objectForKey(text->getCString()))) {
                return;
            }
        }
    }
}

std::string typeName(const GNObject* object) {
    // Dereferencing the pointer makes typeid report the object's dynamic class, not GNObject.
    const char* mangled = typeid(*object).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; if it fails, the
    // mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

void appendDictionary(std::string& text, GNDictionary* dictionary, int depth);

// Nested content is indented one tab deeper than its "Value:" line. A dictionary holding b = 1
// under key a prints "Key: a", "Value: Dictionary", then "Key: b" and "Value: 1" with a tab each.
// A null value adds no line.
void appendValue(std::string& text, GNObject* value, int depth) {
    const std::string indent(static_cast<size_t>(depth), '\t');
    if (auto* dictionary = dynamic_cast<GNDictionary*>(value)) {
        text += indent + "Value: Dictionary\n";
        appendDictionary(text, dictionary, depth + 1);
    } else if (auto* array = dynamic_cast<GNArray*>(value)) {
        text += indent + "Value: Array\n";
        for (GNObject* element : *array) {
            appendValue(text, element, depth + 1);
        }
    } else if (auto* string = dynamic_cast<GNString*>(value)) {
        text += indent + "Value: " + string->getCString() + "\n";
    } else if (value) {
        text += indent + "Value: " + typeName(value) + "\n";
    }
}

void appendDictionary(std::string& text, GNDictionary* dictionary, int depth) {
    const std::string indent(static_cast<size_t>(depth), '\t');
    forEachTextKey(dictionary, [&](const char* key, GNObject* value) {
        text += indent + "Key: " + key + "\n";
        appendValue(text, value, depth);
        return false;
    });
}

} // namespace

GNDictionaryExtensions::~GNDictionaryExtensions() {
    delete[] mBytes;
    if (mTarget) {
        mTarget->release();
    }
}

void GNDictionaryExtensions::requestDictionary(const char* url, GNObject* target, gannet::SEL_CallFuncO selector) {
    auto* request = new GNDictionaryExtensions();
    // The creation reference goes to the pool at once; from requestData on, a second reference
    // carries the request.
    request->autorelease();
    request->setURL(url ? url : "");
    request->setTarget(target, selector);
    request->requestData();
}

void GNDictionaryExtensions::setTarget(GNObject* target, gannet::SEL_CallFuncO selector) {
    // The target is retained until the request is destroyed, so it is still there when the answer
    // comes.
    gannet::gnAssignRetained(mTarget, target);
    mSelector = selector;
}

void GNDictionaryExtensions::requestData() {
    // Held until the answer: the autorelease pool would free the request at the end of this frame.
    retain();
    // The lambda holds a bare this, kept valid by the retain above. onAnswer releases once, so the
    // callback has to run exactly once per request.
    Framework::httpGetRequest(mUrl, [this](int32_t status, GNData* body) {
        onAnswer(status, body ? body->getBytes() : nullptr, body ? body->getSize() : 0);
    });
}

void GNDictionaryExtensions::onAnswer(int32_t status, const unsigned char* bytes, uint64_t length) {
    delete[] mBytes;
    mBytes = nullptr;
    mLength = 0;
    // Any other status, or an empty body, leaves mBytes null and leads to the empty dictionary
    // below.
    if (status == 200 && bytes && length > 0) {
        mBytes = new unsigned char[length];
        std::memcpy(mBytes, bytes, length);
        mLength = length;
    }
    // The body goes to the engine's own dictionary reader, not to parseJSONData.
    GNDictionary* dictionary = mBytes ? GNDictionary::createWithContentsOfData(mBytes, mLength) : nullptr;
    // The target gets a dictionary in every case, so it cannot tell a failed request from an empty
    // answer.
    if (!dictionary) {
        dictionary = GNDictionary::create();
    }
    if (mTarget && mSelector) {
        (mTarget->*mSelector)(dictionary);
    }
    // Balances the retain in requestData and may destroy this object, so no member may be used
    // after it.
    release();
}

GNDictionary* GNDictionaryExtensions::createWithJSON(const std::string& json) {
    GNDictionary* dictionary = GNDictionary::create();
    // The wrapper lets a JSON text whose top level is an array or a single value be returned as a
    // dictionary; after a parse failure "root" holds a plain GNObject.
    dictionary->setObject(parseJSON(json), "root");
    return dictionary;
}

GNObject* GNDictionaryExtensions::parseJSON(const std::string& json) {
    return parseJSONData(reinterpret_cast<const unsigned char*>(json.data()), json.size());
}

GNObject* GNDictionaryExtensions::parseJSONData(const unsigned char* bytes, size_t length) {
    if (!bytes) {
        return autoreleased(nullptr);
    }
    // The default settings allow comments and stop nesting at 1000 levels, with an exception rather than
    // a blown stack.
    static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const char* begin = reinterpret_cast<const char*>(bytes);
    Json::Value root;
    std::string errors;
    try {
        // Failure is reported by type, not by null: the caller gets a plain GNObject, which a
        // dynamic_cast to GNDictionary or GNArray rejects. The error text is dropped.
        if (!reader->parse(begin, begin + length, &root, &errors)) {
            return autoreleased(nullptr);
        }
    } catch (const std::exception&) {
        return autoreleased(nullptr);
    }
    // The recursion in the conversion goes no deeper than the nesting the reader accepted. A
    // top-level integer beyond 32 bits also ends as a plain GNObject.
    return autoreleased(newObjectFromJson(root));
}

GNArray* GNDictionaryExtensions::findArray(GNDictionary* dictionary, const char* key) {
    if (!dictionary || !key) {
        return nullptr;
    }
    // A key present at this level settles the search: if its value is not an array, the result is
    // null and nothing deeper is tried.
    if (GNObject* found = dictionary->objectForKey(key)) {
        return dynamic_cast<GNArray*>(found);
    }
    GNArray* result = nullptr;
    // Follows a single path down, into the first value that is a dictionary or an array containing
    // one. With b = {x: "1"} ahead of c = {k: []}, a search for k enters b, finds nothing and
    // returns null without trying c.
    forEachTextKey(dictionary, [&](const char*, GNObject* value) {
        if (auto* nested = dynamic_cast<GNDictionary*>(value)) {
            result = findArray(nested, key);
            return true;
        }
        if (auto* array = dynamic_cast<GNArray*>(value)) {
            for (GNObject* element : *array) {
                // Only the first dictionary in the array is searched; an array without one lets
                // the walk go on to the next key.
                if (auto* first = dynamic_cast<GNDictionary*>(element)) {
                    result = findArray(first, key);
                    return true;
                }
            }
        }
        return false;
    });
    return result;
}

std::string GNDictionaryExtensions::toString(GNDictionary* dictionary) {
    std::string text;
    // A null dictionary gives an empty text, the same as one without text keys.
    if (dictionary) {
        appendDictionary(text, dictionary, 0);
    }
    return text;
}

} // namespace mvutil
