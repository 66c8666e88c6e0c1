#pragma once

// The description of a text to render: what the labels hand the texture's text initialiser.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"

#include <cstdint>
#include <string>

namespace gannet {

// Fixed 32-bit storage: values outside the list reach the renderer's checks instead of being undefined.
enum GNTextAlignment : int32_t {
    kGNTextAlignmentLeft = 0,
    kGNTextAlignmentCenter = 1,
    kGNTextAlignmentRight = 2,
};

enum GNVerticalTextAlignment : int32_t {
    kGNVerticalTextAlignmentTop = 0,
    kGNVerticalTextAlignmentCenter = 1,
    kGNVerticalTextAlignmentBottom = 2,
};

// Sizes in pixels. Shadow and stroke values are read only while their flag is set.
struct gnFontDefinition {
    std::string fontName;
    int32_t fontSize = 0;
    int32_t outlineSize = 0;
    GNTextAlignment alignment = kGNTextAlignmentCenter;
    GNVerticalTextAlignment verticalAlignment = kGNVerticalTextAlignmentTop;
    GNSize dimensions;
    gnColor3B fontFillColor = {255, 255, 255};

    bool shadowEnabled = false;
    GNSize shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;

    bool strokeEnabled = false;
    gnColor3B strokeColor = {0, 0, 0};
    float strokeSize = 0.0f;
};

} // namespace gannet
