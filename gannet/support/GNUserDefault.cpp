/*
 * Answers typed settings from a map in memory, which is filled from a property list when the
 * singleton is created and written back whole by flush. A getter first tries to move its key out
 * of the legacy XML file, then looks in the map and converts the kind it finds to the type asked
 * for. A setter drops the legacy element, replaces the map entry and marks the store unsaved; the
 * destructor flushes what is still marked. Legacy lookups need their path first, so
 * sharedUserDefault sets it before constructing the instance.
 */
#include "gannet/support/GNUserDefault.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace gannet {

using Value = GNPropertyList::Value;
using Kind = GNPropertyList::Kind;

namespace {

const char* const kStoreFileName = "UserDefaults.plist";
const char* const kLegacyFileName = "UserDefault.xml";

GNUserDefault* sharedInstance = nullptr;
// Kept outside the instance because the static path functions read it without one; a purge leaves
// it set.
std::string legacyFilePath;

// Drops the fraction and clamps to the range of int, since casting a double outside that range is
// undefined: 3.9 gives 3, 3e9 gives 2147483647 and NaN gives 0.
int toInt(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(number);
}

// Text read as a flag the way the platform store reads it: a leading Y, T or non-zero digit.
bool textAsBool(const std::string& text) {
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    // Leading zeros decide nothing by themselves: "-07" comes down to "7" and is true, while "000"
    // runs out of text and is false.
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    // strchr also finds the terminator of its list, so a zero byte inside the text has to be ruled
    // out first.
    return i < text.size() && text[i] != '\0' && std::strchr("YyTt123456789", text[i]) != nullptr;
}

bool valueAsBool(const Value& value) {
    return value.kind == Kind::String ? textAsBool(value.text) : value.real != 0.0;
}

// Text goes through strtod, so "12.7 px" gives 12 and text with no leading number gives 0. Passing
// an integer through double loses nothing here: an int is exact in a double, and larger values are
// clamped.
int valueAsInt(const Value& value) {
    if (value.kind == Kind::String) {
        return toInt(std::strtod(value.text.c_str(), nullptr));
    }
    return value.kind == Kind::Real ? toInt(value.real) : toInt(static_cast<double>(value.integer));
}

double valueAsDouble(const Value& value) {
    return value.kind == Kind::String ? std::strtod(value.text.c_str(), nullptr) : value.real;
}

// Only the exact text "true" counts; "1" or "YES" become false here, unlike text in the store,
// which textAsBool reads.
Value legacyBool(const char* text) {
    return Value::makeBoolean(std::strcmp(text, "true") == 0);
}
Value legacyInteger(const char* text) {
    return Value::makeInteger(std::atoi(text));
}
Value legacyFloat(const char* text) {
    return Value::makeReal(static_cast<float>(std::atof(text)));
}
Value legacyDouble(const char* text) {
    return Value::makeReal(std::atof(text));
}
Value legacyString(const char* text) {
    return Value::makeString(text);
}

// Entries of other kinds, such as nested dictionaries, are not taken into the map, so they are
// gone from the store file after the next successful flush.
bool isStorable(const Value& value) {
    return value.kind == Kind::Boolean || value.kind == Kind::Integer || value.kind == Kind::Real ||
           value.kind == Kind::String;
}

// What the store's values come to when written out again: a value the file refers to from many keys is
// written once for each.
uint64_t writtenTextSize(const Value& root) {
    uint64_t size = 0;
    for (size_t i = 0; i < root.keys.size(); ++i) {
        if (isStorable(root.element(i))) {
            // Counted once per key: a 1000-byte text shared by 50 keys adds 50000 bytes, plus the
            // keys themselves.
            size += root.keys[i].size() + root.element(i).text.size();
        }
    }
    return size;
}

} // namespace

GNUserDefault* GNUserDefault::sharedUserDefault() {
    if (!sharedInstance) {
        initXMLFilePath();
        sharedInstance = new GNUserDefault();
    }
    return sharedInstance;
}

// The pointer is cleared before the delete, so the dying instance cannot be handed out while its
// destructor flushes. Pointers that callers kept from sharedUserDefault are invalid afterwards.
void GNUserDefault::purgeSharedUserDefault() {
    GNUserDefault* instance = sharedInstance;
    sharedInstance = nullptr;
    delete instance;
}

GNUserDefault::GNUserDefault() {
    mStorePath = GNFileUtils::sharedFileUtils()->getWritablePath() + kStoreFileName;
    loadStore();
}

GNUserDefault::~GNUserDefault() {
    // The platform's store keeps what was set; so does this one.
    if (mUnsaved) {
        flush();
    }
}

void GNUserDefault::initXMLFilePath() {
    legacyFilePath = GNFileUtils::sharedFileUtils()->getWritablePath() + kLegacyFileName;
}

const std::string& GNUserDefault::getXMLFilePath() {
    return legacyFilePath;
}

bool GNUserDefault::isXMLFileExist() {
    if (legacyFilePath.empty()) {
        return false;
    }
    const int descriptor = GNFileUtils::openRegularFile(legacyFilePath, nullptr);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

bool GNUserDefault::createXMLFile() {
    return false;
}

void GNUserDefault::loadStore() {
    if (!GNFileUtils::sharedFileUtils()->isFileExist(mStorePath)) {
        return;
    }
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(mStorePath.c_str(), "rb", &size);
    if (!bytes) {
        return;
    }
    Value root;
    std::string error;
    const bool parsed = GNPropertyList::parse(bytes, size, &root, &error);
    delete[] bytes;
    // Settings that would be written back many times larger than they were read are not taken either:
    // every flush would repeat them.
    const uint64_t writtenLimit =
        GNPropertyList::kMaxMemoryPerFileByte * size + GNPropertyList::kMemoryAllowance;
    const bool dictionary = parsed && root.kind == Kind::Dictionary;
    // The dictionary test comes first, because writtenTextSize pairs keys with elements and only
    // makes sense for a parsed dictionary.
    if (!dictionary || writtenTextSize(root) > writtenLimit) {
        // The next flush writes the defaults; the damaged settings may still be mended by hand.
        const std::string reason = !parsed ? error
                                   : !dictionary
                                       ? "not a dictionary"
                                       : "its values would be written back more than 64 times larger";
        std::string keepError;
        const std::string copy = GNFileUtils::keepDamagedFile(mStorePath, &keepError);
        if (copy.empty()) {
            gnLogError("gannet: GNUserDefault: cannot read %s: %s; it could not be kept aside: %s",
                       mStorePath.c_str(), reason.c_str(), keepError.c_str());
        } else {
            gnLogError("gannet: GNUserDefault: cannot read %s: %s; kept as %s, the defaults apply",
                       mStorePath.c_str(), reason.c_str(), copy.c_str());
        }
        return;
    }
    for (size_t i = 0; i < root.keys.size(); ++i) {
        if (isStorable(root.element(i))) {
            // Takes the shared pointer, not a copy of the value; if a key is repeated, the last
            // one wins.
            mValues[root.keys[i]] = root.elements[i];
        }
    }
}

// Rebuilds the whole dictionary from the map, so nothing is merged with what the file held before.
// When writing fails mUnsaved keeps its value, so pending changes are tried again by the next
// flush or by the destructor.
void GNUserDefault::flush() {
    Value root = Value::makeDictionary();
    for (const auto& entry : mValues) {
        root.addEntry(entry.first, entry.second);
    }
    if (!GNFileUtils::writeFileAtomically(mStorePath, GNPropertyList::toXML(root))) {
        gnLogError("gannet: GNUserDefault: cannot write %s", mStorePath.c_str());
        return;
    }
    mUnsaved = false;
}

// Reads and parses the legacy file anew on each call. Either both results are set, and the node
// lives only as long as the document, or both are null and everything has been freed here.
tinyxml2::XMLElement* GNUserDefault::getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** document) {
    *document = nullptr;
    if (!key || !isXMLFileExist()) {
        return nullptr;
    }
    // Preserved white space keeps the leading and trailing blanks of a string setting through
    // migration.
    auto* xml = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(legacyFilePath.c_str(), "rb", &size);
    tinyxml2::XMLElement* root = nullptr;
    if (bytes) {
        xml->Parse(reinterpret_cast<const char*>(bytes), size);
        delete[] bytes;
        root = xml->RootElement();
    }
    if (!root) {
        gnLogWarning("can not read xml file");
        delete xml;
        return nullptr;
    }
    // deleteNode may leave a root with no elements; the file is removed here, on the next lookup,
    // rather than at that moment.
    if (!root->FirstChildElement()) {
        std::remove(legacyFilePath.c_str());
        delete xml;
        return nullptr;
    }
    for (tinyxml2::XMLElement* node = root->FirstChildElement(); node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Name(), key) == 0) {
            *document = xml;
            return node;
        }
    }
    delete xml;
    return nullptr;
}

// Writes the legacy file back without the node. The document is deleted even when there is no
// node, and text obtained from the node is invalid after this call.
void GNUserDefault::deleteNode(tinyxml2::XMLDocument* document, tinyxml2::XMLElement* node) {
    if (document && node) {
        node->Parent()->DeleteChild(node);
        tinyxml2::XMLPrinter printer;
        document->Print(&printer);
        if (!GNFileUtils::writeFileAtomically(legacyFilePath, printer.CStr())) {
            gnLogError("gannet: GNUserDefault: cannot write %s", legacyFilePath.c_str());
        }
    }
    delete document;
}

// The getter that first reads a key decides the kind that is stored: legacy text "3.5" read
// through getIntegerForKey is stored as 3, and the fraction is gone. False means there was nothing
// to convert, and the caller goes on to the map.
bool GNUserDefault::migrateLegacyValue(const char* key, Value (*convert)(const char* text), Value* migrated) {
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &document);
    if (!node) {
        delete document;
        return false;
    }
    const char* text = node->GetText();
    if (text) {
        *migrated = convert(text);
        mValues[key] = std::make_shared<const Value>(*migrated);
        // The store holds the value on disk before the legacy file lets go of it.
        flush();
    }
    deleteNode(document, node);
    return text != nullptr;
}

// The pointer belongs to the map entry and holds until that key is next set or migrated.
const Value* GNUserDefault::storedValue(const char* key) const {
    if (!key) {
        return nullptr;
    }
    auto found = mValues.find(key);
    return found == mValues.end() ? nullptr : found->second.get();
}

// A null key is ignored. The legacy element has to go too, or the next getter would migrate the
// old value over the new one.
void GNUserDefault::setValueForKey(const char* key, Value value) {
    if (!key) {
        return;
    }
    removeLegacyNode(key);
    mValues[key] = std::make_shared<const Value>(std::move(value));
    mUnsaved = true;
}

bool GNUserDefault::getBoolForKey(const char* key) {
    return getBoolForKey(key, false);
}

// The legacy file is asked first and a hit is returned straight from migrated; the other typed
// getters follow the same path with their own converter. A stored value that does not convert
// gives false or zero, not defaultValue.
bool GNUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    Value migrated;
    if (migrateLegacyValue(key, legacyBool, &migrated)) {
        return migrated.integer != 0;
    }
    const Value* value = storedValue(key);
    return value ? valueAsBool(*value) : defaultValue;
}

int GNUserDefault::getIntegerForKey(const char* key) {
    return getIntegerForKey(key, 0);
}

int GNUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    Value migrated;
    if (migrateLegacyValue(key, legacyInteger, &migrated)) {
        return static_cast<int>(migrated.integer);
    }
    const Value* value = storedValue(key);
    return value ? valueAsInt(*value) : defaultValue;
}

float GNUserDefault::getFloatForKey(const char* key) {
    return getFloatForKey(key, 0.0f);
}

float GNUserDefault::getFloatForKey(const char* key, float defaultValue) {
    Value migrated;
    if (migrateLegacyValue(key, legacyFloat, &migrated)) {
        return static_cast<float>(migrated.real);
    }
    const Value* value = storedValue(key);
    return value ? static_cast<float>(valueAsDouble(*value)) : defaultValue;
}

double GNUserDefault::getDoubleForKey(const char* key) {
    return getDoubleForKey(key, 0.0);
}

double GNUserDefault::getDoubleForKey(const char* key, double defaultValue) {
    Value migrated;
    if (migrateLegacyValue(key, legacyDouble, &migrated)) {
        return migrated.real;
    }
    const Value* value = storedValue(key);
    return value ? valueAsDouble(*value) : defaultValue;
}

std::string GNUserDefault::getStringForKey(const char* key) {
    return getStringForKey(key, std::string());
}

// The stored value's text is returned as it is, with no formatting by kind.
std::string GNUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    Value migrated;
    if (migrateLegacyValue(key, legacyString, &migrated)) {
        return migrated.text;
    }
    const Value* value = storedValue(key);
    return value ? value->text : defaultValue;
}

void GNUserDefault::removeLegacyNode(const char* key) {
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &document);
    deleteNode(document, node);
}

void GNUserDefault::setBoolForKey(const char* key, bool value) {
    setValueForKey(key, Value::makeBoolean(value));
}

void GNUserDefault::setIntegerForKey(const char* key, int value) {
    setValueForKey(key, Value::makeInteger(value));
}

// Widening to double is exact: 0.1f is held as about 0.100000001490116, which getFloatForKey
// narrows back to 0.1f while getDoubleForKey shows the extra digits.
void GNUserDefault::setFloatForKey(const char* key, float value) {
    setValueForKey(key, Value::makeReal(value));
}

void GNUserDefault::setDoubleForKey(const char* key, double value) {
    setValueForKey(key, Value::makeReal(value));
}

void GNUserDefault::setStringForKey(const char* key, const std::string& value) {
    setValueForKey(key, Value::makeString(value));
}

} // namespace gannet
