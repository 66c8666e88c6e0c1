/*
 * Loads Spine skeletons and shader programs on request and keeps each in a map under its key, so
 * that a repeated request returns the object already built. A skeleton needs its atlas loaded
 * first. A shader request is split into a file name and definitions, both files are compiled once
 * as a test, and only then does the engine build and link the program. Failed loads are not
 * cached, so the next request tries the files again. Building shaders needs a current GL context.
 */
#include "src/util/ResourceManager.h"

#include "brisquell/files/FileHelpers.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

namespace kestrelmoor {

namespace {

ResourceManager* sharedManager = nullptr;

constexpr const char* kSkeletonFolder = "gfx/";
constexpr const char* kShaderFolder = "shaders/";
constexpr size_t kDeclarationWidth = 33;

// The engine puts its precision line and these declarations in front of every source it compiles; the
// test compile does the same, so that a file that passes it also builds in the engine.
constexpr std::array<const char*, 8> kBuiltinDeclarations = {
    "uniform mat4 GN_PMatrix;",  "uniform mat4 GN_MVMatrix;", "uniform mat4 GN_MVPMatrix;",
    "uniform vec4 GN_Time;",     "uniform vec4 GN_SinTime;",  "uniform vec4 GN_CosTime;",
    "uniform vec4 GN_Random01;", "//GN INCLUDES END",
};

std::string testSource(const char* precision, const std::string& text) {
    std::string source = std::string(precision) + std::string(8, ' ') + "\n";
    for (const char* line : kBuiltinDeclarations) {
        std::string padded = line;
        // The max keeps resize from cutting a declaration that is longer than the width.
        padded.resize(std::max(padded.size(), kDeclarationWidth), ' ');
        source += padded + "\n";
    }
    return source + text;
}

// "" when the source compiles, else why not: GL's info log, without its last line break.
std::string compileProblem(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Starts as a failure, so a query that leaves the value unset does not pass as success.
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    std::string log;
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so that &log[0] is a real buffer even when GL reports a length of 0.
        log.resize(static_cast<size_t>(std::max(length, 1)));
        GLsizei written = 0;
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, &log[0]);
        // GL's count leaves out the terminating zero; the clamp keeps an odd count from growing
        // the string or turning into a huge size.
        log.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, static_cast<GLsizei>(log.size()))));
        while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) {
            log.pop_back();
        }
        // An empty result means success to the caller, so a failure without a log still needs some
        // text.
        if (log.empty()) {
            log = "GL gives no reason";
        }
    }
    glDeleteShader(shader);
    return log;
}

// Whether the file's text compiles as a shader of the type; says which file and why when it does not.
bool compilesFromFile(GLenum type, const std::string& path, const std::string& text) {
    if (text.empty()) {
        gannet::gnLogError("ResourceManager: the shader %s is missing or empty", path.c_str());
        return false;
    }
    const char* precision = type == GL_VERTEX_SHADER ? "precision highp float;" : "precision mediump float;";
    const std::string problem = compileProblem(type, testSource(precision, text));
    if (!problem.empty()) {
        gannet::gnLogError("ResourceManager: the shader %s does not compile: %s", path.c_str(),
                           problem.c_str());
        return false;
    }
    return true;
}

// A name out of a level file, inside the resource folders: "" for one that would leave them.
std::string skeletonResource(const std::string& name) {
    return gannet::GNFileUtils::sharedFileUtils()->fullPathForDataFilename((kSkeletonFolder + name).c_str());
}

spine::GNSpineAtlas* loadAtlas(const std::string& name) {
    const std::string path = skeletonResource(name);
    return path.empty() ? nullptr : spine::GNSpineAtlas::create(path.c_str());
}

} // namespace

ResourceManager* ResourceManager::sharedInstance() {
    if (!sharedManager) {
        sharedManager = new ResourceManager();
        // The pool takes over the reference that new gave; the retain below is the manager's own,
        // which purgeSharedInstance releases.
        sharedManager->autorelease();
        sharedManager->retain();
    }
    return sharedManager;
}

void ResourceManager::purgeSharedInstance() {
    if (sharedManager) {
        sharedManager->release();
        // With the pointer cleared, the next sharedInstance call makes a new manager with empty
        // maps.
        sharedManager = nullptr;
    }
}

spine::GNSpineSkeletonData* ResourceManager::getSkeletonData(const std::string& skeletonFile,
                                                             const std::string& atlasFile) {
    const auto cached = mSkeletons.find(skeletonFile);
    // The key may be present with an empty value after releaseAll, so finding it is not enough.
    // The key is the skeleton file alone: a hit returns the data with the atlas it was first
    // loaded with, whatever atlasFile says.
    if (cached != mSkeletons.end() && cached->second) {
        return cached->second;
    }
    const size_t dot = skeletonFile.rfind('.');
    const std::string base = dot == std::string::npos ? skeletonFile : skeletonFile.substr(0, dot);
    // For "anim/Plane.json" without an atlas name this tries "gfx/anim/Plane.txt", and then
    // "gfx/anim/Plane1.txt" below. The second name is also the fallback when a named atlas does
    // not load.
    spine::GNSpineAtlas* atlas = loadAtlas(atlasFile.empty() ? base + ".txt" : atlasFile);
    if (!atlas) {
        atlas = loadAtlas(base + "1.txt");
    }
    if (!atlas) {
        return nullptr;
    }
    const std::string skeletonPath = skeletonResource(skeletonFile);
    spine::GNSpineSkeletonData* data =
        skeletonPath.empty() ? nullptr : spine::GNSpineSkeletonData::create(skeletonPath.c_str(), atlas);
    if (data) {
        cacheSkeletonData(skeletonFile, data);
    }
    return data;
}

spine::GNSpineSkeletonData* ResourceManager::getSkeletonDataFromFiles(const std::string& key,
                                                                      const std::string& skeletonPath,
                                                                      const std::string& atlasPath) {
    // Shares the map with getSkeletonData, so a key equal to a skeleton file name finds that
    // entry. Unlike there, both paths are used as given, without the resource folder in front.
    const auto cached = mSkeletons.find(key);
    if (cached != mSkeletons.end() && cached->second) {
        return cached->second;
    }
    spine::GNSpineAtlas* atlas = spine::GNSpineAtlas::create(atlasPath.c_str());
    if (!atlas) {
        return nullptr;
    }
    spine::GNSpineSkeletonData* data = spine::GNSpineSkeletonData::create(skeletonPath.c_str(), atlas);
    if (data) {
        cacheSkeletonData(key, data);
    }
    return data;
}

gannet::GNGLProgram* ResourceManager::getShaderProgram(const std::string& request) {
    // The whole request is the key: "Glow#A" and "Glow#B" come from the same two files but are
    // separate programs.
    const auto cached = mShaders.find(request);
    if (cached != mShaders.end() && cached->second) {
        return cached->second;
    }
    std::string base;
    std::string definitions;
    splitShaderRequest(request, &base, &definitions);
    return buildShaderProgram(request, kShaderFolder + base + ".vert", kShaderFolder + base + ".frag",
                              definitions);
}

gannet::GNGLProgram* ResourceManager::buildShaderProgram(const std::string& request,
                                                         const std::string& vertexPath,
                                                         const std::string& fragmentPath,
                                                         const std::string& definitions) {
    // A hit is decided by the request alone; the paths and definitions passed with it are then not
    // looked at.
    const auto cached = mShaders.find(request);
    if (cached != mShaders.end() && cached->second) {
        return cached->second;
    }
    const std::string header = buildDefinitionHeader(definitions);
    const std::string vertexText = brisquell::readFile(vertexPath).toString();
    const std::string fragmentText = brisquell::readFile(fragmentPath).toString();
    // The texts are tested without the definition header, so each file must also compile with none
    // of its definitions set. The fragment file is not tested when the vertex file fails.
    if (!compilesFromFile(GL_VERTEX_SHADER, vertexPath, vertexText) ||
        !compilesFromFile(GL_FRAGMENT_SHADER, fragmentPath, fragmentText)) {
        return nullptr;
    }

    auto* program = new gannet::GNGLProgram();
    const std::string vertexSource = header + vertexText;
    const std::string fragmentSource = header + fragmentText;
    const bool initialised =
        program->initWithVertexShaderByteArray(vertexSource.c_str(), fragmentSource.c_str());
    // GL applies attribute locations when a program is linked, so they have to be bound before
    // link().
    program->addAttribute(gannet::kGNAttributeNamePosition, gannet::kGNVertexAttrib_Position);
    program->addAttribute(gannet::kGNAttributeNameColor, gannet::kGNVertexAttrib_Color);
    program->addAttribute(gannet::kGNAttributeNameTexCoord, gannet::kGNVertexAttrib_TexCoords);
    // Linking also lets go of the shaders of a failed initialisation.
    const bool linked = program->link();
    if (!initialised || !linked) {
        // GL's reason is in the engine's line before this one.
        gannet::gnLogError("ResourceManager: the shaders %s and %s do not make a program", vertexPath.c_str(),
                           fragmentPath.c_str());
        // The program is not in the autorelease pool yet, so the reference from new must be given
        // back here.
        program->release();
        return nullptr;
    }
    // Uniform locations exist only once the link has succeeded.
    program->updateUniforms();
    program->autorelease();
    cacheShaderProgram(request, program);
    return program;
}

void ResourceManager::releaseAll() {
    // Empties the values but leaves the keys in place; the getters treat an empty value as a miss
    // and load again.
    for (auto& entry : mSkeletons) {
        entry.second.reset();
    }
    for (auto& entry : mShaders) {
        entry.second.reset();
    }
}

void ResourceManager::cacheSkeletonData(const std::string& key, spine::GNSpineSkeletonData* data) {
    mSkeletons[key] = data;
}

void ResourceManager::cacheShaderProgram(const std::string& key, gannet::GNGLProgram* program) {
    mShaders[key] = program;
}

void ResourceManager::removeSkeletonData(const std::string& key) {
    // Takes the key out as well; an unknown key changes nothing.
    mSkeletons.erase(key);
}

void ResourceManager::removeShaderProgram(const std::string& key) {
    mShaders.erase(key);
}

void ResourceManager::splitShaderRequest(const std::string& request, std::string* base,
                                         std::string* definitions) {
    // "Blur#SIZE=4;FAST" gives the base "Blur" and the definitions "SIZE=4;FAST". Without a '#',
    // npos makes the first substr take the whole request.
    const size_t hash = request.find('#');
    *base = request.substr(0, hash);
    *definitions = hash == std::string::npos ? std::string() : request.substr(hash + 1);
}

std::string ResourceManager::buildDefinitionHeader(const std::string& definitions) {
    std::string header;
    size_t start = 0;
    // "SIZE=4;FAST" becomes a define of SIZE as 4 and one of FAST as 1. A ';' at the very end adds
    // no further piece.
    while (start < definitions.size()) {
        size_t end = definitions.find(';', start);
        if (end == std::string::npos) {
            end = definitions.size();
        }
        const std::string piece = definitions.substr(start, end - start);
        // Only the first '=' separates name from value, so a value may contain others.
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            header += "#define " + piece + " 1\n";
        } else {
            header += "#define " + piece.substr(0, equals) + "\t" + piece.substr(equals + 1) + "\n";
        }
        start = end + 1;
    }
    // Restarts the line count after the definitions, so that their number does not shift the lines
    // named in GL's messages.
    return header + "#line 1\n";
}

} // namespace kestrelmoor
