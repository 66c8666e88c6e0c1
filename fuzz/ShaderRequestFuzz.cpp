// A shader request name of any bytes: split into its base name and definitions, and the definitions into
// the header in front of the sources. The header always ends the definitions with "#line 1".
#include "src/util/ResourceManager.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kestrelmoor::ResourceManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string request(reinterpret_cast<const char*>(data), size);
    std::string base;
    std::string definitions;
    ResourceManager::splitShaderRequest(request, &base, &definitions);
    kmfuzz::require(base.find('#') == std::string::npos);
    kmfuzz::require(request.find('#') == std::string::npos ? base == request
                                                           : base + "#" + definitions == request);

    const std::string header = ResourceManager::buildDefinitionHeader(definitions);
    const std::string end = "#line 1\n";
    kmfuzz::require(header.size() >= end.size() &&
                    header.compare(header.size() - end.size(), end.size(), end) == 0);
    return 0;
}
