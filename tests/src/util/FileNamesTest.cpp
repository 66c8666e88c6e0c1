/*
 * Checks that fileBaseName drops everything up to the last slash and then only the last ending, so
 * a dot in a folder name cuts nothing and a path ending in a slash gives an empty name.
 */
#include "src/util/FileNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

TEST(FileNamesTest, TheBaseNameDropsTheFolderAndOnlyTheLastEnding) {
    const std::pair<std::string, std::string> cases[] = {
        {"gfx/anim/Plane.json", "Plane"},
        {"Plane.json", "Plane"},
        {"Plane", "Plane"},
        {"gfx.old/Plane", "Plane"},
        {"gfx/Plane.skel.json", "Plane.skel"},
        {"gfx/", ""},
        {"", ""},
    };
    for (const auto& [path, base] : cases) {
        EXPECT_EQ(fileBaseName(path), base) << path;
    }
}
