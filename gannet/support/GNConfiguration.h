#pragma once

// Facts about the GPU and the engine's settings: named values ("gl." capabilities, "gannet." settings)
// plus the most used capabilities as plain fields. A configuration file can add keys.

#include "gannet/base/GNObject.h"

#include <string>

namespace gannet {

class GNDictionary;

class GNConfiguration : public GNObject {
public:
    static GNConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~GNConfiguration() override;

    bool init();
    // Reads the GPU facts from the current GL context; learns nothing when no context is current.
    void gatherGPUInfo();
    // Renders the values with the pretty printer and shows nothing.
    void dumpInfo() const;

    int getMaxTextureSize() const { return mMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return mMaxModelviewStackDepth; }
    int getMaxTextureUnits() const { return mMaxTextureUnits; }
    bool supportsNPOT() const { return mSupportsNPOT; }
    bool supportsPVRTC() const { return mSupportsPVRTC; }
    bool supportsBGRA8888() const { return mSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return mSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return mSupportsShareableVAO; }

    // Substring match against the GL extensions text; false before the GPU facts are gathered.
    bool checkForGLExtension(const std::string& searchName) const;

    // Typed reads: a missing key gives the default; a value of another type asserts and gives the default.
    // The C string stays valid while the value is stored.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    bool getBool(const char* key, bool defaultValue = false) const;
    double getNumber(const char* key, double defaultValue = 0.0) const;
    GNObject* getObject(const char* key) const;
    void setObject(const char* key, GNObject* value);

    // Adds the keys of a configuration file that are not present yet, then has the director read its
    // settings again.
    void loadConfigFile(const char* filename);

private:
    GNConfiguration() = default;

    int mMaxTextureSize = 0;
    int mMaxModelviewStackDepth = 0;
    bool mSupportsPVRTC = false;
    bool mSupportsNPOT = false;
    bool mSupportsBGRA8888 = false;
    bool mSupportsDiscardFramebuffer = false;
    bool mSupportsShareableVAO = false;
    int mMaxSamplesAllowed = 0;
    int mMaxTextureUnits = 0;
    // A copy: the text GL hands out lives only as long as its context.
    std::string mGlExtensions;
    GNDictionary* mValueDict = nullptr;
};

} // namespace gannet
