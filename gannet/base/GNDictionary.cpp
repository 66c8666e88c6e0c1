/*
 * Keeps retained objects in a uthash table whose entries own their keys, and holds the table to
 * one kind of key. A store or removal passes the key-kind check, looks the key up with findElement
 * and then links entries in or out with appendElement and removeElement. The object's retain is
 * taken in storeObject and given back in removeElement. The kind is set by the first accepted
 * insertion and outlives the last entry, so an emptied text dictionary still refuses integer keys.
 * Reading and writing files is left to GNFileUtils.
 */
#include "gannet/base/GNDictionary.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNFileUtils.h"

#include <uthash.h>

#include <cstring>

namespace gannet {

GNDictionary::GNDictionary() = default;

GNDictionary::~GNDictionary() {
    removeAllObjects();
}

GNDictionary* GNDictionary::create() {
    auto* dictionary = new GNDictionary();
    dictionary->autorelease();
    return dictionary;
}

GNDictionary* GNDictionary::createWithDictionary(GNDictionary* other) {
    if (!other) {
        return nullptr;
    }
    // copy returns a reference that belongs to this method; autorelease passes it to the pool, so
    // a caller that keeps the result must retain it.
    auto* dictionary = static_cast<GNDictionary*>(other->copy());
    dictionary->autorelease();
    return dictionary;
}

GNDictionary* GNDictionary::createWithContentsOfFile(const std::string& fileName) {
    GNDictionary* dictionary = createWithContentsOfFileThreadSafe(fileName);
    if (dictionary) {
        dictionary->autorelease();
    }
    return dictionary;
}

GNDictionary* GNDictionary::createWithContentsOfFileThreadSafe(const std::string& fileName) {
    return GNFileUtils::sharedFileUtils()->createGNDictionaryWithContentsOfFile(fileName);
}

GNDictionary* GNDictionary::createWithContentsOfData(const unsigned char* data, unsigned long length) {
    GNDictionary* dictionary = GNFileUtils::sharedFileUtils()->createGNDictionaryWithData(data, length);
    if (dictionary) {
        dictionary->autorelease();
    }
    return dictionary;
}

bool GNDictionary::writeToFile(const std::string& fullPath) {
    return GNFileUtils::sharedFileUtils()->writeToFile(this, fullPath);
}

uint32_t GNDictionary::count() const {
    return HASH_COUNT(mElements);
}

GNArray* GNDictionary::allKeys() const {
    const uint32_t keyCount = count();
    if (keyCount == 0) {
        return nullptr;
    }
    GNArray* keys = GNArray::createWithCapacity(keyCount);
    const GNDictionary* self = this; // the walk macro tests its argument for null
    GNDICT_FOREACH(self, element) {
        GNObject* key = newKeyObject(element);
        keys->addObject(key);
        // Gives back the reference from newKeyObject, leaving the key to the array.
        key->release();
    }
    return keys;
}

// Compares addresses, not contents: a different GNString with equal text is not found. When
// nothing matches the result is an empty array, while an empty dictionary gives null.
GNArray* GNDictionary::allKeysForObject(const GNObject* object) const {
    if (count() == 0) {
        return nullptr;
    }
    GNArray* keys = GNArray::createWithCapacity(1);
    const GNDictionary* self = this; // the walk macro tests its argument for null
    GNDICT_FOREACH(self, element) {
        if (element->mObject != object) {
            continue;
        }
        GNObject* key = newKeyObject(element);
        keys->addObject(key);
        key->release();
    }
    return keys;
}

GNObject* GNDictionary::objectForKey(const std::string& key) const {
    // Nothing has been stored yet, so a lookup with either kind of key misses quietly instead of
    // failing the check below.
    if (mKeyKind == KeyKind::Unknown) {
        return nullptr;
    }
    if (!gnCheck(mKeyKind == KeyKind::Text, "this dictionary does not use string as key.")) {
        return nullptr;
    }
    GNDictElement* element = findElement(key.c_str());
    return element ? element->mObject : nullptr;
}

GNObject* GNDictionary::objectForKey(intptr_t key) const {
    if (mKeyKind == KeyKind::Unknown) {
        return nullptr;
    }
    if (!gnCheck(mKeyKind == KeyKind::Integer, "this dictionary does not use integer as key.")) {
        return nullptr;
    }
    GNDictElement* element = findElement(key);
    return element ? element->mObject : nullptr;
}

const GNString* GNDictionary::valueForKey(const std::string& key) const {
    // The cast gives null both for a missing key and for an object that is not a GNString, so a
    // stored number yields the empty text and is not converted.
    auto* text = dynamic_cast<GNString*>(objectForKey(key));
    return text ? text : GNString::create("");
}

const GNString* GNDictionary::valueForKey(intptr_t key) const {
    auto* text = dynamic_cast<GNString*>(objectForKey(key));
    return text ? text : GNString::create("");
}

GNObject* GNDictionary::randomObject() const {
    if (mKeyKind == KeyKind::Unknown || count() == 0) {
        return nullptr;
    }
    // allKeys cannot be null here, as the count was tested above. The static casts below rest on
    // newKeyObject having chosen the key's class by the same mKeyKind.
    GNObject* key = allKeys()->randomObject();
    if (mKeyKind == KeyKind::Text) {
        return objectForKey(static_cast<GNString*>(key)->getCString());
    }
    return objectForKey(static_cast<intptr_t>(static_cast<GNInteger*>(key)->getValue()));
}

// Replacing removes the old entry and appends a new one, so the key moves to the end of the walk:
// storing a, b and then a again with another object walks b, a. Storing the object already there
// changes neither the order nor its reference count.
template <typename Key>
void GNDictionary::storeObject(GNObject* object, Key key) {
    GNDictElement* existing = findElement(key);
    if (existing && existing->mObject == object) {
        return;
    }
    // The old object stays alive until the new one is in place, in case it owns the new one.
    GNObject* old = existing ? existing->mObject : nullptr;
    if (old) {
        old->retain();
        removeElement(existing);
    }
    object->retain();
    appendElement(new GNDictElement(key, object));
    if (old) {
        old->release();
    }
}

void GNDictionary::setObject(GNObject* object, const std::string& key) {
    const char* text = key.c_str();
    // An empty text key is refused because GNDictElement takes an empty mStrKey as the sign of an
    // integer entry.
    if (!gnCheck(*text != '\0' && object != nullptr, "Invalid Argument!")) {
        return;
    }
    // The kind is settled only after the arguments pass, so a rejected first call leaves both
    // kinds open.
    if (mKeyKind == KeyKind::Unknown) {
        mKeyKind = KeyKind::Text;
    }
    if (!gnCheck(mKeyKind == KeyKind::Text, "this dictionary doesn't use string as key.")) {
        return;
    }
    storeObject(object, text);
}

void GNDictionary::setObject(GNObject* object, intptr_t key) {
    // Only the object is tested; unlike the empty text, the key 0 is an ordinary key.
    if (!gnCheck(object != nullptr, "Invalid Argument!")) {
        return;
    }
    if (mKeyKind == KeyKind::Unknown) {
        mKeyKind = KeyKind::Integer;
    }
    if (!gnCheck(mKeyKind == KeyKind::Integer, "this dictionary doesn't use integer as key.")) {
        return;
    }
    storeObject(object, key);
}

void GNDictionary::removeObjectForKey(const std::string& key) {
    if (mKeyKind == KeyKind::Unknown) {
        return;
    }
    if (!gnCheck(mKeyKind == KeyKind::Text, "this dictionary doesn't use string as its key")) {
        return;
    }
    const char* text = key.c_str();
    if (!gnCheck(*text != '\0', "Invalid Argument!")) {
        return;
    }
    if (GNDictElement* element = findElement(text)) {
        removeElement(element);
    }
}

void GNDictionary::removeObjectForKey(intptr_t key) {
    if (mKeyKind == KeyKind::Unknown) {
        return;
    }
    if (!gnCheck(mKeyKind == KeyKind::Integer, "this dictionary doesn't use integer as its key")) {
        return;
    }
    if (GNDictElement* element = findElement(key)) {
        removeElement(element);
    }
}

void GNDictionary::removeObjectsForKeys(GNArray* keys) {
    if (!keys) {
        return;
    }
    for (uint32_t i = 0; i < keys->count(); ++i) {
        GNObject* key = keys->objectAtIndex(i);
        if (!key) {
            break;
        }
        // Objects that are not GNString are skipped, whereas a null element above ends the loop.
        if (auto* text = dynamic_cast<GNString*>(key)) {
            removeObjectForKey(text->getCString());
        }
    }
}

// Deleting the last entry makes uthash free its table and set mElements to null, so the dictionary
// can be filled again, though only with the same kind of key.
void GNDictionary::removeAllObjects() {
    const GNDictionary* self = this; // the walk macro tests its argument for null
    GNDICT_FOREACH(self, element) {
        removeElement(element);
    }
}

GNObject* GNDictionary::copyWithZone(GNZone* zone) {
    GNAssert(zone == nullptr, "GNDictionary should not be inherited.");
    auto* copied = new GNDictionary();
    // Copied up front, so that the copy of an emptied dictionary keeps to the same kind of key
    // too.
    copied->mKeyKind = mKeyKind;
    const GNDictionary* self = this; // the walk macro tests its argument for null
    GNDICT_FOREACH(self, element) {
        // An object that cannot be copied gives null; setObject reports it and stores nothing.
        GNObject* objectCopy = element->mObject->copy();
        if (mKeyKind == KeyKind::Text) {
            copied->setObject(objectCopy, element->mStrKey);
        } else {
            copied->setObject(objectCopy, element->mIntKey);
        }
        // setObject has taken its own reference, so the one returned by copy is dropped here.
        if (objectCopy) {
            objectCopy->release();
        }
    }
    return copied;
}

void GNDictionary::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

// Compares the bytes up to the terminator, which is the same length appendElement registers for
// the entry.
GNDictElement* GNDictionary::findElement(const char* key) const {
    GNDictElement* found = nullptr;
    const auto length = static_cast<unsigned>(std::strlen(key));
    HASH_FIND(hh, mElements, key, length, found);
    return found;
}

// The bytes of the integer itself are hashed, so its type must stay the same as that of mIntKey.
GNDictElement* GNDictionary::findElement(intptr_t key) const {
    GNDictElement* found = nullptr;
    HASH_FIND(hh, mElements, &key, sizeof(key), found);
    return found;
}

// The key must not be in the table yet: these macros do not look for duplicates, which is why
// storeObject removes an existing entry first.
void GNDictionary::appendElement(GNDictElement* element) {
    if (mKeyKind == KeyKind::Text) {
        const char* key = element->mStrKey.c_str();
        const auto length = static_cast<unsigned>(element->mStrKey.size());
        // The table keeps this pointer and not the characters, so mStrKey must not change while
        // the entry is linked.
        HASH_ADD_KEYPTR(hh, mElements, key, length, element);
    } else {
        HASH_ADD(hh, mElements, mIntKey, sizeof(element->mIntKey), element);
    }
}

GNObject* GNDictionary::newKeyObject(const GNDictElement* element) const {
    if (mKeyKind == KeyKind::Text) {
        return new GNString(element->mStrKey);
    }
    // Only the low 32 bits of the key fit in the box.
    return new GNInteger(static_cast<int32_t>(static_cast<uint32_t>(element->mIntKey)));
}

void GNDictionary::removeElement(GNDictElement* element) {
    // Unlinked before anything is freed, because uthash works through the links inside the entry
    // and because releasing the object may run its destructor, which should no longer find the
    // entry in the table.
    HASH_DEL(mElements, element);
    element->mObject->release();
    delete element;
}

} // namespace gannet
