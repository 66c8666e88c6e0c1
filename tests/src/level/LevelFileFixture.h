#pragma once

// Level tests start and end with empty level tables and no string table (faction names are translated). Level files come from the fixtures the build writes
// from tests/fixtures/levels/*.json, or from a description written in the test.

#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "service/l10n/Locale.h"
#include "src/level/LevelData.h"
#include "support/AppendBytes.h"
#include "tools/level_writer/LevelWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kmtest {

using Bytes = std::vector<unsigned char>;

class LevelFileFixture : public testing::Test {
protected:
    void SetUp() override { resetTables(); }
    void TearDown() override { resetTables(); }

    static void resetTables() {
        kestrelmoor::LevelData::resetAllTablesForTesting();
        gannet::GNAnimationCache::purgeSharedAnimationCache();
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale::getCurrentLocale());
    }

    // The level file the build wrote from tests/fixtures/levels/<name>.json.
    static Bytes fixture(const std::string& name) {
        std::ifstream in(std::string(KM_LEVEL_FIXTURE_DIR) + "/" + name + ".dat", std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << name;
        return bytes;
    }

    static std::string descriptionPath(const std::string& name) {
        return std::string(KM_TEST_SOURCE_DIR) + "/fixtures/levels/" + name + ".json";
    }

    // The level file of a description given as JSON text; names in "namesFrom" are fixture names.
    static Bytes written(const std::string& json) {
        Json::Value description;
        std::string error;
        std::string bytes;
        EXPECT_TRUE(levelwriter::parseDescription(json, &description, &error)) << error;
        EXPECT_TRUE(levelwriter::writeLevelFile(
            description, std::string(KM_TEST_SOURCE_DIR) + "/fixtures/levels", &bytes, &error))
            << error;
        return Bytes(bytes.begin(), bytes.end());
    }

    static void load(const Bytes& bytes) { kestrelmoor::LevelData::loadData(bytes.data(), bytes.size()); }
    static void loadFixtures(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            load(fixture(name));
        }
    }

    // The position of the first occurrence of text in the bytes; the test fails when there is none.
    static size_t offsetOf(const Bytes& bytes, const std::string& text) {
        const auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        EXPECT_NE(found, bytes.end()) << text;
        return static_cast<size_t>(found - bytes.begin());
    }

    static void patchInt(Bytes& bytes, size_t offset, int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            bytes.at(offset + static_cast<size_t>(i)) = static_cast<unsigned char>(bits >> (24 - 8 * i));
        }
    }

    static Bytes joined(const Bytes& first, const Bytes& second) {
        Bytes bytes = first;
        appendBytes(bytes, second);
        return bytes;
    }

    // A frame in the shared sprite-frame cache, so that animations can be built from it.
    static void addSpriteFrame(const char* name) {
        const gannet::GNRect rect(0, 0, 1, 1);
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            gannet::GNSpriteFrame::createWithTexture(nullptr, rect, false, gannet::GNPointZero, rect.size),
            name);
    }
};

} // namespace kmtest
