#pragma once

// The engine's small persistent settings store: typed values under text keys, kept in "UserDefaults.plist"
// in the writable folder; a store file that cannot be read is kept aside as "UserDefaults.plist.damaged-..."
// (GNFileUtils::keepDamagedFile) and the defaults apply. A value still in the older "UserDefault.xml" moves to the store the first time
// its key is read, and leaves that file whenever its key is read or written; the file is deleted once it
// holds nothing.

#include "gannet/support/GNPropertyList.h"

#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace gannet {

class GNUserDefault {
public:
    static GNUserDefault* sharedUserDefault();
    // Writes values not yet flushed, then forgets the singleton.
    static void purgeSharedUserDefault();

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    // Kept in memory until flush.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes the store through a temporary file in the same folder, so a crash keeps the old or the new one.
    void flush();

    // The legacy file's path; empty until sharedUserDefault has run.
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();
    // The legacy file is never created: false.
    static bool createXMLFile();

private:
    GNUserDefault();
    ~GNUserDefault();

    static void initXMLFilePath();
    // The legacy element named after the key, with the document it lives in (the caller deletes it).
    tinyxml2::XMLElement* getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** document);
    // Takes the node out of the legacy file (when there is one) and deletes the document.
    void deleteNode(tinyxml2::XMLDocument* document, tinyxml2::XMLElement* node);
    void removeLegacyNode(const char* key);

    // Moves a legacy value with content into the store; a legacy element without content is only removed.
    bool migrateLegacyValue(const char* key, GNPropertyList::Value (*convert)(const char* text),
                            GNPropertyList::Value* migrated);
    const GNPropertyList::Value* storedValue(const char* key) const;
    // Takes the key out of the legacy file first, as every setter does.
    void setValueForKey(const char* key, GNPropertyList::Value value);
    void loadStore();

    // Shared with the tree read from the store, so that a value the file holds in many places is not
    // copied for each.
    std::map<std::string, std::shared_ptr<const GNPropertyList::Value>> mValues;
    std::string mStorePath;
    bool mUnsaved = false;
};

} // namespace gannet
