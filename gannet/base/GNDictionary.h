#pragma once

#include "gannet/base/GNDictElement.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNArray;
class GNString;

// Maps text keys or integer keys (never both: the first insertion decides) to retained objects and
// walks them in insertion order.
class GNDictionary : public GNObject {
public:
    GNDictionary();
    ~GNDictionary() override;

    static GNDictionary* create();
    // Autoreleased deep copy.
    static GNDictionary* createWithDictionary(GNDictionary* other);
    // A property-list file read through the file lookup; null when it cannot be read as a dictionary.
    static GNDictionary* createWithContentsOfFile(const std::string& fileName);
    // The same, owned by the caller; touches no autorelease pool.
    static GNDictionary* createWithContentsOfFileThreadSafe(const std::string& fileName);
    // Property-list bytes in memory; an empty dictionary when they hold no dictionary.
    static GNDictionary* createWithContentsOfData(const unsigned char* data, unsigned long length);
    // Writes this dictionary as a property list; a relative path names a file in the writable folder.
    bool writeToFile(const std::string& fullPath);

    uint32_t count() const;

    // Autoreleased array of GNString or GNInteger keys in insertion order; null when empty.
    GNArray* allKeys() const;
    // Autoreleased array of the keys whose object is that very object; null when empty.
    GNArray* allKeysForObject(const GNObject* object) const;

    GNObject* objectForKey(const std::string& key) const;
    GNObject* objectForKey(intptr_t key) const;
    // The GNString under the key, else an autoreleased empty GNString.
    const GNString* valueForKey(const std::string& key) const;
    const GNString* valueForKey(intptr_t key) const;
    GNObject* randomObject() const;

    void setObject(GNObject* object, const std::string& key);
    void setObject(GNObject* object, intptr_t key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // Removes the entries named by an array of GNString.
    void removeObjectsForKeys(GNArray* keys);
    void removeAllObjects();

    // First entry in insertion order, or null; see GNDICT_FOREACH.
    GNDictElement* firstElement() const { return mElements; }

    GNObject* copyWithZone(GNZone* zone) override;
    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    enum class KeyKind { Unknown = 0, Text = 1, Integer = 2 };

    GNDictElement* findElement(const char* key) const;
    GNDictElement* findElement(intptr_t key) const;
    void appendElement(GNDictElement* element);
    // A new GNString or GNInteger for the entry's key, owned by the caller.
    GNObject* newKeyObject(const GNDictElement* element) const;
    void removeElement(GNDictElement* element);
    // Stores the object under the key (const char* or intptr_t), replacing what was there.
    template <typename Key>
    void storeObject(GNObject* object, Key key);

    // Head of the uthash table; the table itself hangs off the first entry.
    GNDictElement* mElements = nullptr;
    KeyKind mKeyKind = KeyKind::Unknown;
};

} // namespace gannet

// Walks a dictionary's entries in insertion order; the body may remove the current entry.
#define GNDICT_FOREACH(dictionary, element)                                                                  \
    for (::gannet::GNDictElement* element = (dictionary) ? (dictionary)->firstElement() : nullptr,           \
                                  *gnNextOf_##element = element ? element->nextElement() : nullptr;          \
         element != nullptr;                                                                                 \
         element = gnNextOf_##element, gnNextOf_##element = element ? element->nextElement() : nullptr)
