#pragma once

// Helpers around the engine's dictionary: a property list fetched from an address and handed to a target,
// JSON turned into engine containers, the search for an array in nested dictionaries, and a text dump for
// logs. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSelectors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gannet {
class GNArray;
class GNDictionary;
} // namespace gannet

namespace mvutil {

class GNDictionaryExtensions : public gannet::GNObject {
public:
    ~GNDictionaryExtensions() override;

    // Fetches the property list at the address and calls the target's selector with it in a later frame:
    // an empty dictionary when the request failed (any status but 200) or the answer is no property list.
    // The target is retained until then. A null address requests "".
    static void requestDictionary(const char* url, gannet::GNObject* target, gannet::SEL_CallFuncO selector);
    void setURL(const std::string& url) { mUrl = url; }
    void setTarget(gannet::GNObject* target, gannet::SEL_CallFuncO selector);
    void requestData();

    const std::string& getURL() const { return mUrl; }
    const unsigned char* getBytes() const { return mBytes; }
    uint64_t getLength() const { return mLength; }

    // A new autoreleased dictionary holding the JSON's value under "root".
    static gannet::GNDictionary* createWithJSON(const std::string& json);
    // The JSON's value as engine objects (autoreleased): texts, arrays and text-keyed dictionaries; every
    // number and boolean becomes its text, reals rounded to whole numbers, null an empty array, integers
    // beyond the 32-bit range are left out. Text that is no JSON, nested deeper than 1000 levels, or whose
    // root is left out gives a plain GNObject.
    static gannet::GNObject* parseJSON(const std::string& json);
    static gannet::GNObject* parseJSONData(const unsigned char* bytes, size_t length);

    // The array under the key in the dictionary, else in the first nested dictionary (or the first
    // dictionary inside the first array) on the way; null when that holds none. An object under the key
    // that is no array gives null.
    static gannet::GNArray* findArray(gannet::GNDictionary* dictionary, const char* key);

    // "Key: k\nValue: v\n" per entry; nested containers indented by one tab per level.
    static std::string toString(gannet::GNDictionary* dictionary);

private:
    void onAnswer(int32_t status, const unsigned char* bytes, uint64_t length);

    unsigned char* mBytes = nullptr;
    uint64_t mLength = 0;
    std::string mUrl;
    gannet::GNObject* mTarget = nullptr;
    gannet::SEL_CallFuncO mSelector = nullptr;
};

} // namespace mvutil
