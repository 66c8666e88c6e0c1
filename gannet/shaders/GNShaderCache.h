#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace gannet {

class GNDictionary;
class GNGLProgram;

// Keys of the built-in programs, in the order of their type numbers 0 to 8.
constexpr const char* kGNShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kGNShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kGNShader_PositionColor = "ShaderPositionColor";
constexpr const char* kGNShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kGNShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
constexpr const char* kGNShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kGNShader_Position_uColor = "ShaderPosition_uColor";
constexpr const char* kGNShader_PositionLengthTextureColor = "ShaderPositionLengthTextureColor";
constexpr const char* kGNShader_ControlSwitch = "Shader_ControlSwitch";

// The programs of the process by key: the nine built-in ones, built on first use, and any the game adds.
class GNShaderCache : public GNObject {
public:
    GNShaderCache();
    ~GNShaderCache() override;

    static GNShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    void loadDefaultShaders();
    // Rebuilds the built-in programs in place (after the GL context was lost), so holders stay valid.
    void reloadDefaultShaders();
    // Type is 0 to 8; any other type is logged and leaves the program untouched.
    void loadDefaultShader(GNGLProgram* program, int type);

    // Not retained for the caller; null for an unknown key.
    GNGLProgram* programForKey(const std::string& key) const;
    // Retains the program; one stored under the same key before is released.
    void addProgram(GNGLProgram* program, const std::string& key);

private:
    GNDictionary* mPrograms;
};

} // namespace gannet
