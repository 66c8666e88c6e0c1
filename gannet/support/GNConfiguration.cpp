/*
 * Holds one shared dictionary of named values and fills it in stages. init puts in the engine's
 * own entries, gatherGPUInfo adds what the current GL context reports and mirrors much of it in
 * plain fields, and loadConfigFile adds keys that are still absent. The typed getters go through
 * getObject and pick a conversion by the class of the stored object. init has to come first, since
 * the methods that read or store values use mValueDict unchecked; sharedConfiguration sees to
 * that.
 */
#include "gannet/support/GNConfiguration.h"

#include "gannet/GNVersion.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNPrettyPrinter.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNGLErrorCheck.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

// Created on first use; after a purge the next sharedConfiguration call builds a new one, without
// the GPU facts and loaded keys of the old.
GNConfiguration* sharedInstance = nullptr;

// Not in the ES 2.0 headers; the same value for ES 3.0 and the multisample extensions.
constexpr GLenum kGLMaxSamples = 0x8D57;

// Null when no GL context is current: the GL dispatch then answers nothing.
const char* glText(GLenum name) {
    return reinterpret_cast<const char*>(glGetString(name));
}

int glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The major version of "OpenGL ES 3.2 ..." or of a desktop "4.6 ..." text.
int glMajorVersion(const char* version) {
    const char* prefix = "OpenGL ES ";
    if (std::strncmp(version, prefix, std::strlen(prefix)) == 0) {
        version += std::strlen(prefix);
    }
    // atoi stops at the first character that is no digit, so "3.2 ..." gives 3; text that does not
    // start with a number gives 0, which counts as older than 3.
    return std::atoi(version);
}

// Takes over the caller's reference, so a freshly made object can be passed in directly and must
// not be used through the old pointer afterwards.
void storeObject(GNDictionary* dictionary, const char* key, GNObject* value) {
    dictionary->setObject(value, key);
    value->release();
}

} // namespace

GNConfiguration* GNConfiguration::sharedConfiguration() {
    if (!sharedInstance) {
        sharedInstance = new GNConfiguration();
        sharedInstance->init();
    }
    return sharedInstance;
}

void GNConfiguration::purgeConfiguration() {
    GNConfiguration* instance = sharedInstance;
    sharedInstance = nullptr;
    if (instance) {
        instance->release();
    }
}

GNConfiguration::~GNConfiguration() {
    if (mValueDict) {
        mValueDict->release();
    }
}

bool GNConfiguration::init() {
    mValueDict = new GNDictionary();
    storeObject(mValueDict, "gannet.version", new GNString(gannetVersion()));
    storeObject(mValueDict, "gannet.compiled_with_profiler", new GNBool(false));
    storeObject(mValueDict, "gannet.compiled_with_gl_state_cache", new GNBool(true));
    return true;
}

void GNConfiguration::gatherGPUInfo() {
    // The version doubles as the test for a context: with none, the fields and stored values stay
    // as they were.
    const char* version = glText(GL_VERSION);
    if (!version) {
        return;
    }
    const char* vendor = glText(GL_VENDOR);
    const char* renderer = glText(GL_RENDERER);
    const char* extensions = glText(GL_EXTENSIONS);
    storeObject(mValueDict, "gl.vendor", new GNString(vendor));
    storeObject(mValueDict, "gl.renderer", new GNString(renderer));
    storeObject(mValueDict, "gl.version", new GNString(version));
    // Has to be set before the checkForGLExtension calls below, which search this text.
    mGlExtensions = extensions ? extensions : "";

    mMaxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    storeObject(mValueDict, "gl.max_texture_size", new GNInteger(mMaxTextureSize));
    mMaxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    storeObject(mValueDict, "gl.max_texture_units", new GNInteger(mMaxTextureUnits));
    // A plain ES 2.0 context rejects the samples query, so ask only where it exists.
    const bool knowsSamples = glMajorVersion(version) >= 3 ||
                              checkForGLExtension("GL_EXT_multisampled_render_to_texture") ||
                              checkForGLExtension("GL_APPLE_framebuffer_multisample") ||
                              checkForGLExtension("GL_ANGLE_framebuffer_multisample") ||
                              checkForGLExtension("GL_NV_framebuffer_multisample");
    // Stays 0 where the query is not known to exist.
    mMaxSamplesAllowed = knowsSamples ? glInteger(kGLMaxSamples) : 0;
    storeObject(mValueDict, "gl.max_samples_allowed", new GNInteger(mMaxSamplesAllowed));

    mSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    storeObject(mValueDict, "gl.supports_PVRTC", new GNBool(mSupportsPVRTC));
    mSupportsNPOT = true;
    storeObject(mValueDict, "gl.supports_NPOT", new GNBool(mSupportsNPOT));
    // One 8 shorter than the extension name GL_IMG_texture_format_BGRA8888, which the substring
    // match still finds.
    mSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    storeObject(mValueDict, "gl.supports_BGRA8888", new GNBool(mSupportsBGRA8888));
    mSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    storeObject(mValueDict, "gl.supports_discard_framebuffer", new GNBool(mSupportsDiscardFramebuffer));
    // Without a vendor prefix the match covers both GL_OES_vertex_array_object and
    // GL_ARB_vertex_array_object.
    mSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    storeObject(mValueDict, "gl.supports_vertex_array_object", new GNBool(mSupportsShareableVAO));

    GN_CHECK_GL_ERROR();
}

void GNConfiguration::dumpInfo() const {
    GNPrettyPrinter visitor(0);
    mValueDict->acceptVisitor(visitor);
    (void)visitor.getResult();
}

bool GNConfiguration::checkForGLExtension(const std::string& searchName) const {
    return !mGlExtensions.empty() && mGlExtensions.find(searchName) != std::string::npos;
}

GNObject* GNConfiguration::getObject(const char* key) const {
    // A null key reads as missing, which makes the typed getters return their default for it.
    return key ? mValueDict->objectForKey(key) : nullptr;
}

void GNConfiguration::setObject(const char* key, GNObject* value) {
    if (key) {
        mValueDict->setObject(value, key);
    }
}

const char* GNConfiguration::getCString(const char* key, const char* defaultValue) const {
    GNObject* object = getObject(key);
    if (!object) {
        return defaultValue;
    }
    if (auto* text = dynamic_cast<GNString*>(object)) {
        return text->getCString();
    }
    gnReportAssert("Key found, but from different type");
    return defaultValue;
}

bool GNConfiguration::getBool(const char* key, bool defaultValue) const {
    GNObject* object = getObject(key);
    if (!object) {
        return defaultValue;
    }
    if (auto* flag = dynamic_cast<GNBool*>(object)) {
        return flag->getValue();
    }
    if (auto* text = dynamic_cast<GNString*>(object)) {
        return text->boolValue();
    }
    gnReportAssert("Key found, but from different type");
    return defaultValue;
}

double GNConfiguration::getNumber(const char* key, double defaultValue) const {
    GNObject* object = getObject(key);
    if (!object) {
        return defaultValue;
    }
    if (auto* number = dynamic_cast<GNDouble*>(object)) {
        return number->getValue();
    }
    // GNDouble and GNInteger are tried as separate classes before text is parsed; an integer 3
    // comes back as 3.0.
    if (auto* number = dynamic_cast<GNInteger*>(object)) {
        return number->getValue();
    }
    if (auto* text = dynamic_cast<GNString*>(object)) {
        return text->doubleValue();
    }
    gnReportAssert("Key found, but from different type");
    return defaultValue;
}

void GNConfiguration::loadConfigFile(const char* filename) {
    GNDictionary* dictionary =
        filename ? GNDictionary::createWithContentsOfFileThreadSafe(filename) : nullptr;
    // A null filename and a file that yields no dictionary both end here, before anything changes.
    if (!gnCheck(dictionary != nullptr, "cannot create dictionary")) {
        return;
    }
    auto* metadata = dynamic_cast<GNDictionary*>(dictionary->objectForKey("metadata"));
    auto* format = metadata ? dynamic_cast<GNString*>(metadata->objectForKey("format")) : nullptr;
    auto* data = dynamic_cast<GNDictionary*>(dictionary->objectForKey("data"));
    // A file counts only when its "metadata" has a "format" text that reads as 1 and its "data" is
    // a dictionary; a missing piece leaves a null pointer above, and the file is passed over
    // without an assert.
    if (format && format->intValue() == 1 && data) {
        GNDICT_FOREACH(data, element) {
            // Values already present win, so a file cannot change "gannet.version", and of two
            // files loaded in turn the first one's value stays for a shared key.
            if (!mValueDict->objectForKey(element->getStrKey())) {
                mValueDict->setObject(element->getObject(), element->getStrKey());
            }
        }
        GNDirector::sharedDirector()->setDefaultValues();
    }
    // Comes last because metadata, format and data are borrowed from this dictionary; a rejected
    // file reaches this too.
    dictionary->release();
}

} // namespace gannet
