#pragma once

// The skeleton the runtime and node tests share: bones "root" and "arm" (at (10, 20), 40 long), slots
// "body" and "arm" (regions) and "hitbox" (a bounding box on the root), skins "default" and "red",
// events "hit", animations "swing" (arm 0 to 90 degrees in 1 s, "hit" at 0.5 s with 3, 1.5, "x"), "rest"
// (arm held at -30 degrees for 1 s, its slot faded to half red) and "extras" (the other timelines), an
// atlas text and its 64 x 32 page.

#include "gannet/support/GNImage.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

inline const char* const kSkeletonAtlas = R"(
skeleton.png
size: 64,32
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
arm
  rotate: false
  xy: 32, 0
  size: 32, 8
  orig: 32, 8
  offset: 0, 0
  index: -1
arm-red
  rotate: false
  xy: 32, 8
  size: 32, 8
  orig: 32, 8
  offset: 0, 0
  index: -1
)";

inline const char* const kSkeletonJson = R"({
  "skeleton": { "width": 64, "height": 64 },
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "length": 40, "x": 10, "y": 20 }
  ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "arm", "bone": "arm", "color": "ffffffff", "attachment": "arm" },
    { "name": "hitbox", "bone": "root", "attachment": "hitbox" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "x": 0, "y": 16, "width": 32, "height": 32 } },
      "arm": { "arm": { "x": 16, "y": 0, "width": 32, "height": 8 } },
      "hitbox": { "hitbox": { "type": "boundingbox", "vertices": [ -16, 0, 16, 0, 16, 32, -16, 32 ] } }
    },
    "red": {
      "arm": { "arm": { "path": "arm-red", "x": 16, "y": 0, "width": 32, "height": 8 } }
    }
  },
  "events": { "hit": { "int": 1, "float": 0.5, "string": "default" } },
  "animations": {
    "swing": {
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } },
      "events": [ { "time": 0.5, "name": "hit", "int": 3, "float": 1.5, "string": "x" } ]
    },
    "rest": {
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": -30 }, { "time": 1, "angle": -30 } ] } },
      "slots": { "arm": { "color": [ { "time": 0, "color": "ff000080" } ] } }
    },
    "extras": {
      "bones": {
        "arm": {
          "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 1, "x": 10, "y": -10 } ],
          "scale": [ { "time": 0, "x": 1, "y": 1, "curve": [ 0.25, 0, 0.75, 1 ] }, { "time": 1, "x": 2, "y": 3 } ]
        }
      },
      "slots": {
        "arm": {
          "attachment": [ { "time": 0.5, "name": null } ],
          "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ]
        }
      },
      "drawOrder": [ { "time": 0.25, "offsets": [ { "slot": "body", "offset": 1 } ] }, { "time": 0.75 } ]
    }
  }
})";

// Green body on the left, a white arm and a red one stacked on the right; the rest is clear.
inline std::vector<uint8_t> skeletonPagePixels() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::array<uint8_t, 4> p{0, 0, 0, 0};
            if (x < 32) {
                p = {0, 200, 0, 255};
            } else if (y < 8) {
                p = {255, 255, 255, 255};
            } else if (y < 16) {
                p = {220, 0, 0, 255};
            }
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    }
    return pixels;
}

// Writes folder/skeleton.json, folder/skeleton.atlas and folder/skeleton.png.
inline void writeSkeletonFixture(const ResourceFolders& folders, const std::string& folder) {
    folders.addResource(folder + "/skeleton.json", kSkeletonJson);
    folders.addResource(folder + "/skeleton.atlas", kSkeletonAtlas);
    const std::vector<uint8_t> pixels = skeletonPagePixels();
    auto* image = new gannet::GNImage();
    EXPECT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                         gannet::GNImage::kFmtRawData, 64, 32, 8));
    EXPECT_TRUE(image->saveToFile(folders.addResource(folder + "/skeleton.png", "").c_str(), false));
    image->release();
}

} // namespace kmtest
