// The built resource kit as the game reads it: every required name resolves through the engine in both
// resolution sets, the sheets' frames are sound, the digit sheets, sounds, shaders, level files and
// skeletons load, and the kit is byte for byte the one the stored hash list names.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/audio/AudioPlayer.h"
#include "service/core/Framework.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"
#include "service/l10n/Locale.h"
#include "service/skeleton/SkeletonData.h"
#include "src/audio/SoundSystem.h"
#include "src/kit/KitFixture.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/menus/SpriteSheets.h"
#include "src/util/ResourceManager.h"
#include "support/DrawnOnBlack.h"
#include "support/LogCapture.h"
#include "support/SoundFixture.h"
#include "tools/common/PngFile.h"
#include "tools/level_writer/LevelWriter.h"
#include "tools/sheet_packer/SheetManifest.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <json/value.h>
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using namespace kestrelmoor;
using kmtest::KitFixture;
using mvutil::AudioPlayer;

namespace {

// One group of tests/src/kit/required-names.txt: its kind, then its names.
struct RequiredGroup {
    // The first word of a group's line. The tests below act on "frames", "files", "sounds" and
    // "keys".
    std::string kind;
    // Stays empty for the other kinds, whose second word is already a name.
    std::string sheet; // for "frames"
    // A name may hold spaces when the list puts it in double quotes; the quotes are gone by the
    // time it is stored here.
    std::vector<std::string> names;
};

// Splits a line at white space, but keeps a double-quoted run together as one word without its
// quotes. The line: frames "Big Gun" Grass1 gives the three words frames, Big Gun and Grass1.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        if (word.front() == '"') {
            std::string rest;
            // Takes further words until one ends with the closing quote. They are joined with a
            // single space, so a wider gap inside the quotes shrinks to one space in the name.
            while (word.back() != '"' && in >> rest) {
                word += " " + rest;
            }
            // Cuts the quote at either end: "Big Gun" is 9 characters with its quotes, and the 7
            // from position 1 are kept.
            word = word.substr(1, word.size() - 2);
        }
        words.push_back(word);
    }
    return words;
}

// Reads the list of required names, one group per logical line: the kind, for "frames" also the
// sheet, then the names. A line needs at least its kind, and a "frames" line its sheet too,
// because words[0] and words[1] are read without a check of the count.
std::vector<RequiredGroup> requiredNames() {
    std::istringstream in(kmtest::readWholeFile(std::string(KM_TEST_SOURCE_DIR) + "/src/kit/required-names.txt"));
    std::vector<RequiredGroup> groups;
    std::string line;
    std::string joined;
    while (std::getline(in, line)) {
        // Skipped before the continuation is looked at, so a blank or "#" line between two
        // continued lines doesn't end the group: the text gathered in joined stays.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.back() == '\\') {
            // A space takes the place of the backslash, so that the last name of this line and the
            // first of the next don't run together. The backslash has to be the very last
            // character; with a blank after it the group would end here.
            joined += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        std::vector<std::string> words = splitWords(joined + line);
        // Emptied once the group is complete, or the next group would begin with this one's words.
        joined.clear();
        RequiredGroup group;
        group.kind = words[0];
        size_t first = 1;
        if (group.kind == "frames") {
            group.sheet = words[1];
            first = 2;
        }
        // The cast makes the offset signed, as iterator arithmetic expects. It skips the kind
        // alone (1), or the kind and the sheet (2).
        group.names.assign(words.begin() + static_cast<long>(first), words.end());
        groups.push_back(group);
    }
    // A list that can't be opened reads as empty text and gives no groups, and tests that loop
    // over groups would then pass without checking a thing. EXPECT is used because gtest's ASSERT
    // macros can't return from a function that has a result.
    EXPECT_GT(groups.size(), 10u);
    return groups;
}

// The sheets to load for a required sheet name: the missions sheet is four pages in the high set.
std::vector<std::string> sheetsOf(const std::string& sheet, const kmtest::ResolutionSet& set) {
    // The content scale tells the two sets apart: 1 for the low one, 2 for the high one. The
    // caller loads the sheets returned here before it looks up a frame, so a name may lie on
    // whichever of the four pages holds it.
    if (sheet == "gfx/missions" && set.contentScale > 1.0f) {
        return {"gfx/missions1", "gfx/missions2", "gfx/missions3", "gfx/missions4"};
    }
    return {sheet};
}

// Fills the process-wide text table from the "l10n" folder. A test that calls this keeps the
// English texts until the fixture's TearDown replaces them.
void loadEnglishTexts() {
    mvutil::LanguageParserOSXStrings parser;
    mvutil::Language::loadStrings(&parser, "l10n", mvutil::Locale("en", ""));
}

class ResourceKitTest : public KitFixture {
protected:
    void TearDown() override {
        // The texts are process-wide: the tests after these see the keys again (pictures drawn with texts
        // would otherwise depend on the order the tests run in).
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale("en", ""));
        // Goes last, as it undoes the base's SetUp by purging the file utilities and emptying the
        // resource root.
        KitFixture::TearDown();
    }
};

TEST_F(ResourceKitTest, TheBuildsKitIsTheDefaultResourceFolder) {
    // Without --resources the programs of the build tree (the game beside the kit, the tests one folder
    // below it) find the kit the build made.
    gnSetResourceRootPath("");
    // Canonical paths compare the folders themselves, free of links and ".." parts.
    // std::filesystem::canonical throws for a path that doesn't exist, so a kit that was not built
    // fails the test as well.
    EXPECT_EQ(std::filesystem::canonical(gnGetResourceRootPath()),
              std::filesystem::canonical(KM_RESOURCE_KIT_DIR));
}

TEST_F(ResourceKitTest, EveryRequiredNameResolvesInBothResolutionSets) {
    // Read once, ahead of both passes, so the two resolution sets are held to the same list.
    const std::vector<RequiredGroup> groups = requiredNames();
    for (const kmtest::ResolutionSet* set : {&kmtest::lowResolutionSet(), &kmtest::highResolutionSet()}) {
        SCOPED_TRACE(set->name);
        // Comes before the lookups and before the log capture: it empties the caches, so that a
        // frame left from the low set can't answer for the high one, and what it logs itself isn't
        // counted below.
        useResolutionSet(*set);
        GNFileUtils* files = GNFileUtils::sharedFileUtils();
        kmtest::LogCapture log;
        loadEnglishTexts();
        for (const RequiredGroup& group : groups) {
            if (group.kind == "frames") {
                for (const std::string& sheet : sheetsOf(group.sheet, *set)) {
                    // The pages of a split sheet are loaded together first. The names are looked
                    // up in the loop after this one, since the list doesn't say which page a frame
                    // is on.
                    EXPECT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
                }
                for (const std::string& name : group.names) {
                    EXPECT_NE(GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()), nullptr)
                        << group.sheet << ": " << name;
                }
            }
            // Handles the kinds other than "frames"; for a "frames" group neither branch matches
            // and the loop does nothing.
            for (const std::string& name : group.names) {
                if (group.kind == "files" || group.kind == "sounds") {
                    // Sounds are listed by bare name, so "music_menu" is looked for as
                    // "sounds/music_menu.ogg", while the names of a "files" group are complete
                    // paths within the kit.
                    const std::string file = group.kind == "files" ? name : "sounds/" + name + ".ogg";
                    EXPECT_TRUE(files->isFileExist(files->fullPathForFilename(file.c_str()))) << file;
                } else if (group.kind == "keys") {
                    // The lookup hands back the key itself when there is no text for it, so a
                    // result equal to the key counts as missing. A text spelled exactly like its
                    // key would fail here too.
                    EXPECT_NE(mvutil::Language::getString(name), name);
                }
            }
        }
        // The sheet loader tries the ".atlas" and ".xml" forms before the property list without a word.
        std::istringstream lines(log.take());
        // Checked line by line, so that each logged message becomes a failure of its own with its
        // text, and blank lines in the log do no harm.
        std::string line;
        while (std::getline(lines, line)) {
            EXPECT_TRUE(line.empty()) << line;
        }
    }
}

// Every text key written out in the files of the folders (with the given extensions), with a file that
// names it: the keys of the code's tables and calls, and of the kit's scripts and level sources. A key
// ending in "_" is the start of keys made at run time (ranks, hints), which required-names.txt lists.
std::map<std::string, std::string> textKeysIn(const std::vector<std::string>& folders,
                                              const std::set<std::string>& extensions) {
    // The last character before the closing quote must be a letter or digit, which leaves out the
    // starts of keys: "T_RANK_3" matches, "T_RANK_" doesn't. The brackets capture the key without
    // its quotes. Being static, the pattern is compiled once.
    static const std::regex key("[\"'](T_[A-Z0-9_]*[A-Z0-9])[\"']");
    std::map<std::string, std::string> keys;
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            // Extensions are compared with their dot and in the case given, as path::extension()
            // returns them.
            if (!entry.is_regular_file() || extensions.count(entry.path().extension().string()) == 0) {
                continue;
            }
            // Needs a name of its own: the regex iterators below point into this string, so it has
            // to live as long as their loop.
            const std::string text = kmtest::readWholeFile(entry.path().string());
            // The default-constructed iterator marks the end of the matches.
            for (std::sregex_iterator match(text.begin(), text.end(), key), end; match != end; ++match) {
                // emplace leaves an existing entry alone, so a key used in several files is
                // reported with the first file met. Directory order isn't fixed, so which file
                // that is may vary.
                keys.emplace((*match)[1].str(), entry.path().string());
            }
        }
    }
    return keys;
}

TEST_F(ResourceKitTest, EveryTextKeyOfTheCodeAndTheKitHasAnEnglishText) {
    const std::string resources = KM_RESOURCE_SOURCE_DIR;
    const std::string sources = resources + "/../src";
    const std::map<std::string, std::string> keys =
        textKeysIn({sources, resources + "/lua", resources + "/data"}, {".cpp", ".h", ".lua", ".json"});
    // The code alone uses well over a hundred; a broken pattern would find none and pass.
    EXPECT_GT(keys.size(), 100u);
    // Without this step the lookup would give back the keys and the loop below would fail for each
    // of them.
    loadEnglishTexts();
    for (const auto& [name, file] : keys) {
        EXPECT_NE(mvutil::Language::getString(name), name) << name << " (" << file << ") has no English text";
    }
}

// The frames of every page of one set, by name: rectangle on the page and untrimmed size, in pixels.
struct KitFrame {
    GNRect rect;
    // Size before trimming. The rectangle above covers the pixels kept on the page and may be
    // smaller.
    GNSize source;
    // The page's file name without folder or extension, such as "missions1"; with ".png" added it
    // leads to the image.
    std::string page;
};

// Reads the property lists and images of one folder by their paths in the kit, so it needs no
// resolution set. While gathering the frames it also checks that the page size is the image's,
// that frames lie inside their page and that no two on a page overlap; a test that calls it gets
// those checks as well. Where two pages hold the same frame name, the later one read replaces the
// earlier.
std::map<std::string, KitFrame> framesOfSet(const std::string& folder) {
    std::map<std::string, KitFrame> frames;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KM_RESOURCE_KIT_DIR) + "/" + folder)) {
        if (entry.path().extension() != ".plist") {
            continue;
        }
        const std::string page = entry.path().stem().string();
        GNDictionary* sheet = GNDictionary::createWithContentsOfFile(entry.path().string());
        EXPECT_NE(sheet, nullptr) << entry.path();
        // The failure is recorded above; skipping the page lets the others still be checked.
        if (!sheet) {
            continue;
        }
        // dynamic_cast gives null both for a missing entry and for one that isn't a dictionary, so
        // the one test below covers the two cases.
        auto* metadata = dynamic_cast<GNDictionary*>(sheet->objectForKey("metadata"));
        auto* pageFrames = dynamic_cast<GNDictionary*>(sheet->objectForKey("frames"));
        EXPECT_TRUE(metadata && pageFrames) << page;
        if (!metadata || !pageFrames) {
            continue;
        }
        const GNSize pageSize = GNSizeFromString(metadata->valueForKey("size")->getCString());
        kmtools::RgbaImage image;
        std::string error;
        EXPECT_TRUE(kmtools::readPng(entry.path().parent_path().string() + "/" + page + ".png", &image, &error)) << error;
        // The size written in the property list has to agree with the real image, because the
        // bounds check below relies on the written one.
        EXPECT_EQ(static_cast<float>(image.width), pageSize.width) << page;
        EXPECT_EQ(static_cast<float>(image.height), pageSize.height) << page;
        // The frames of this page already gone through. Comparing a new frame with these alone
        // tests each pair once.
        std::vector<std::pair<std::string, GNRect>> placed;
        GNDICT_FOREACH(pageFrames, element) {
            auto* frame = static_cast<GNDictionary*>(element->getObject());
            KitFrame kitFrame;
            kitFrame.rect = GNRectFromString(frame->valueForKey("textureRect")->getCString());
            kitFrame.source = GNSizeFromString(frame->valueForKey("spriteSourceSize")->getCString());
            kitFrame.page = page;
            // The right and bottom edges may equal the page's size: a frame may reach the border
            // but not cross it.
            EXPECT_TRUE(kitFrame.rect.getMinX() >= 0 && kitFrame.rect.getMinY() >= 0 &&
                        kitFrame.rect.getMaxX() <= pageSize.width && kitFrame.rect.getMaxY() <= pageSize.height)
                << page << ": " << element->getStrKey();
            for (const auto& other : placed) {
                const GNRect& a = kitFrame.rect;
                const GNRect& b = other.second;
                // Strict comparisons let frames touch. With a from x 0 to 10 and b from 10 to 20,
                // 10 < 10 is false, so there is no overlap; with b starting at 9 the x ranges
                // meet, and the y ranges then decide.
                const bool overlap = a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() &&
                                     a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
                EXPECT_FALSE(overlap) << page << ": " << element->getStrKey() << " overlaps " << other.first;
            }
            // Added after the comparison, or the frame would be found to overlap itself.
            placed.emplace_back(element->getStrKey(), kitFrame.rect);
            frames[element->getStrKey()] = kitFrame;
        }
    }
    return frames;
}

// The frame names of a level description: sprite, wreck, picture and image names (keys ending in
// "SpriteName" or "Frame") and the frames of animations and tile layers.
void collectFrameNames(const Json::Value& value, std::set<std::string>* names) {
    // Array elements are searched for objects. A plain string in an array is dropped by the check
    // below, except in a "frames" array, which is dealt with by its key.
    if (value.isArray()) {
        for (const Json::Value& element : value) {
            collectFrameNames(element, names);
        }
        return;
    }
    // Numbers, strings and the like end the recursion here; the names among them were taken one
    // level up, where the key is known.
    if (!value.isObject()) {
        return;
    }
    for (const std::string& key : value.getMemberNames()) {
        const Json::Value& member = value[key];
        // The length test must come first: size() is unsigned, and for a key shorter than the
        // ending the subtraction would wrap round. For "iconFrame" and "Frame" it compares the 5
        // characters from position 4.
        const auto endsWith = [&key](const std::string& end) {
            return key.size() >= end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0;
        };
        // Both spellings are needed because the comparison minds case: "groundSpriteName" ends in
        // "SpriteName", while a key that is just "spriteName" doesn't.
        if (member.isString() && (endsWith("SpriteName") || endsWith("spriteName") || endsWith("Frame"))) {
            // An empty name stands for no frame, so it isn't looked for in the sheets.
            if (!member.asString().empty()) {
                names->insert(member.asString());
            }
        } else if (key == "frames" && member.isArray()) {
            for (const Json::Value& frame : member) {
                // In a "frames" array the strings are the names; elements of other kinds are
                // passed over and not searched further.
                if (frame.isString()) {
                    names->insert(frame.asString());
                }
            }
        } else {
            collectFrameNames(member, names);
        }
    }
}

// Declared ahead of its definition further down, because the frame test below already needs it.
Json::Value description(const std::string& name);

// The consent popup's green confirm button records a refusal: the texts must ask whether statistics stay off.
TEST_F(ResourceKitTest, TheConsentQuestionAsksWhetherStatisticsStayOffSoTheGreenTickDeclines) {
    loadEnglishTexts();
    // Title and body are compared as whole strings. Rewording either one fails here, so a change
    // of text has to be weighed against what the two buttons record.
    EXPECT_EQ(mvutil::Language::getString("T_GOOGLE_ANALYTICS_TITLE"), "Keep usage statistics off?");
    EXPECT_EQ(mvutil::Language::getString("T_GOOGLE_ANALYTICS_TEXT"),
              "The game can note which maps you play and how your battles end, without your name or any device "
              "details. The tick keeps this off; the cross allows it.");
}

TEST_F(ResourceKitTest, EveryFrameTheCodeOrTheDataNamesIsInTheGeneratedSheets) {
    std::set<std::string> named;
    for (const RequiredGroup& group : requiredNames()) {
        if (group.kind == "frames") {
            named.insert(group.names.begin(), group.names.end());
        }
    }
    // Kept so that the names added by the descriptions can be told from those of the list.
    const size_t fromCode = named.size();
    for (const char* file : {"level.json", "level_tiles.json", "level_units.json", "level_animations.json"}) {
        collectFrameNames(description(file), &named);
    }
    // A set holds a name once, so names that the list already has don't count: the descriptions
    // must bring at least 11 new ones. Without this, descriptions that yielded nothing would go
    // unnoticed.
    EXPECT_GT(named.size(), fromCode + 10) << "the data's names were read";
    // The names carry no resolution, so the same set of them must be found in both folders.
    for (const char* folder : {"gfx", "gfx-hd/gfx"}) {
        const std::map<std::string, KitFrame> frames = framesOfSet(folder);
        for (const std::string& name : named) {
            EXPECT_EQ(frames.count(name), 1u) << folder << ": no frame " << name;
        }
    }
}

// One frame's pixels cut from its page, which is read once per page.
class FramePixels {
public:
    // Members are initialised in the order they are declared, so mFolder already holds the folder
    // when framesOfSet reads it. The parameter has been moved from by then and must not be used in
    // its place. Building the object also runs the checks within framesOfSet.
    explicit FramePixels(std::string folder) : mFolder(std::move(folder)), mFrames(framesOfSet(mFolder)) {}

    // The RGBA values of a row (horizontal line) or column of the frame; empty when the frame is missing.
    std::vector<int> line(const std::string& name, bool row, int index) {
        const auto found = mFrames.find(name);
        if (found == mFrames.end()) {
            // The empty line returned after this makes difference() answer 255, so a comparison
            // with a missing frame fails too.
            ADD_FAILURE() << mFolder << ": no frame " << name;
            return {};
        }
        kmtools::RgbaImage& page = pageOf(found->second.page);
        // This is the trimmed rectangle on the page, so the lines are those of the stored pixels;
        // clear borders that the packer cut away are not seen.
        const GNRect& rect = found->second.rect;
        const int left = static_cast<int>(rect.getMinX());
        const int top = static_cast<int>(rect.getMinY());
        const int width = static_cast<int>(rect.size.width);
        const int height = static_cast<int>(rect.size.height);
        // The number of pixels along the line: a row is as long as the frame is wide, a column as
        // long as it is high.
        const int along = row ? width : height;
        // A negative index counts from the far end. In a frame 20 pixels high, row -1 is 20 - 1 =
        // 19, the bottom row; column -1 is likewise the rightmost one.
        const int at = index < 0 ? (row ? height : width) + index : index;
        std::vector<int> values;
        for (int i = 0; i < along; ++i) {
            const uint8_t* pixel = row ? page.at(left + i, top + at) : page.at(left + at, top + i);
            // Four values a pixel, so a line of 12 pixels gives 48, and alpha stands at positions
            // 3, 7, 11 and so on. The vignette check in the seam test counts on this layout.
            values.insert(values.end(), pixel, pixel + 4);
        }
        return values;
    }

    // The number of lines across the frame, which is the range of index for line(): its height for
    // rows, its width for columns. A missing frame gives 0, so a loop over its lines doesn't run.
    int length(const std::string& name, bool row) {
        const auto found = mFrames.find(name);
        return found == mFrames.end() ? 0 : static_cast<int>(row ? found->second.rect.size.height : found->second.rect.size.width);
    }

private:
    // Reads a page on first use and keeps it. The returned reference stays good while other pages
    // are added, because std::map doesn't move its elements.
    kmtools::RgbaImage& pageOf(const std::string& page) {
        auto found = mPages.find(page);
        if (found == mPages.end()) {
            std::string error;
            // The entry goes in before the file is read, and the image is read straight into it. A
            // page that can't be read is therefore reported once and not tried again.
            found = mPages.emplace(page, kmtools::RgbaImage()).first;
            EXPECT_TRUE(kmtools::readPng(std::string(KM_RESOURCE_KIT_DIR) + "/" + mFolder + "/" + page + ".png",
                                         &found->second, &error))
                << error;
        }
        return found->second;
    }

    // Has to stay declared before mFrames, whose initialiser reads it.
    std::string mFolder;
    std::map<std::string, KitFrame> mFrames;
    std::map<std::string, kmtools::RgbaImage> mPages;
};

// Largest difference of one channel between two lines of pixels of the same length.
int difference(const std::vector<int>& a, const std::vector<int>& b) {
    // 255 is the largest difference an 8-bit channel can have. Missing frames, which give empty
    // lines, and pieces of unequal length thus fail whatever tolerance below 255 the caller uses.
    if (a.size() != b.size() || a.empty()) {
        return 255;
    }
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The largest single difference counts, not a sum or mean, so one channel of one pixel
        // that is off is enough to fail.
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

TEST_F(ResourceKitTest, StretchedPiecesJoinWithoutASeamOrAGap) {
    // A piece the screens stretch is the same on every line across the stretch, and pieces laid side by
    // side (or, at rest, edge to edge) meet with equal lines. Rows join pieces stacked up and down.
    constexpr bool kRows = true;
    // The two constants are passed on as the row argument of line(): kRows compares horizontal
    // lines, for pieces stretched or stacked up and down, and kColumns vertical ones, for pieces
    // stretched or joined sideways.
    constexpr bool kColumns = false;
    const struct {
        const char* piece;
        bool rows;
    } stretched[] = {
        {"PopupLarge_02", kRows}, {"PopupLarge_03", kRows}, {"PopupSmall_02", kRows}, {"PopupSmall_03", kRows},
        {"PopupScrollBar", kRows}, {"PopupScroHandle", kRows}, {"ButtonLongSmallBody", kColumns},
        {"ButtonLongSmallBodySelect", kColumns}, {"ButtonLongSmallBodyPressed", kColumns},
        {"PlayerInfoBigMiddle", kColumns}, {"PlayerInfoMiddle", kColumns}, {"CurrencyInfoMiddle", kColumns},
        {"BigWingMiddle", kColumns}, {"ButtonRightExtention", kColumns}, {"MissionFrameGold1", kRows},
        {"MissionFrameSilver2", kRows}, {"ButtonGreenLongBody", kColumns}, {"ButtonGreenLongBodySelect", kColumns},
        {"ButtonGreenLongBodyPressed", kColumns}, {"WatchVideoPlate2", kRows},
    };
    // The last line of the first piece meets the first line of the second.
    const struct {
        const char* first;
        const char* second;
        bool rows;
    } joins[] = {
        {"PopupLarge_01", "PopupLarge_02", kRows}, {"PopupLarge_02", "PopupLarge_03", kRows},
        {"PopupLarge_03", "PopupLarge_04", kRows}, {"PopupLarge_01", "PopupLarge_04", kRows},
        {"PopupSmall_01", "PopupSmall_02", kRows}, {"PopupSmall_02", "PopupSmall_03", kRows},
        {"PopupSmall_03", "PopupSmall_04", kRows}, {"PopupSmall_01", "PopupSmall_04", kRows},
        {"PopupScrollBarTop", "PopupScrollBar", kRows}, {"PopupScrollBar", "PopupScrollBarBottom", kRows},
        {"PopupScroHandle", "PopupScrollHandleBottom", kRows},
        {"ButtonLongSmallEdgeLeft", "ButtonLongSmallBody", kColumns},
        {"ButtonLongSmallEdgeLeftSelect", "ButtonLongSmallBodySelect", kColumns},
        {"ButtonLongSmallEdgeLeftPressed", "ButtonLongSmallBodyPressed", kColumns},
        {"PlayerInfoBigEdge", "PlayerInfoBigMiddle", kColumns}, {"MissionFrameGoldTop1", "MissionFrameGold1", kRows},
        {"MissionFrameGold1", "MissionFrameGoldBottom1", kRows}, {"MissionFrameSilverTop2", "MissionFrameSilverBottom2", kRows},
        {"ButtonGreenLongEdge", "ButtonGreenLongBody", kColumns},
        {"ButtonGreenLongEdgeSelect", "ButtonGreenLongBodySelect", kColumns},
        {"ButtonGreenLongEdgePressed", "ButtonGreenLongBodyPressed", kColumns},
        {"WatchVideoPlate1", "WatchVideoPlate2", kRows}, {"WatchVideoPlate2", "WatchVideoPlate3", kRows},
        {"WatchVideoPlate1", "WatchVideoPlate3", kRows},
    };
    // In steps of 0 to 255: a channel may differ by up to 3, and 4 fails.
    constexpr int kTolerance = 3;
    for (const char* folder : {"gfx", "gfx-hd/gfx"}) {
        SCOPED_TRACE(folder);
        FramePixels pixels(folder);
        for (const auto& each : stretched) {
            const std::vector<int> first = pixels.line(each.piece, each.rows, 0);
            for (int i = 1; i < pixels.length(each.piece, each.rows); ++i) {
                EXPECT_LE(difference(first, pixels.line(each.piece, each.rows, i)), kTolerance)
                    << each.piece << " changes at line " << i;
            }
        }
        for (const auto& each : joins) {
            // The joined lines must also have the same number of pixels, since difference() gives
            // 255 for unequal lengths.
            EXPECT_LE(difference(pixels.line(each.first, each.rows, -1), pixels.line(each.second, each.rows, 0)), kTolerance)
                << each.first << " / " << each.second;
        }
        // The vignette's four mirrored quarters meet in the middle of the screen: clear there.
        for (const bool rows : {kRows, kColumns}) {
            const std::vector<int> edge = pixels.line("menuGradient", rows, -1);
            // Starts at 3 and goes in steps of 4 to read the alpha values alone; the colour of
            // pixels this clear isn't judged.
            for (size_t i = 3; i < edge.size(); i += 4) {
                EXPECT_LE(edge[i], 2) << "menuGradient's " << (rows ? "bottom row" : "right column");
            }
        }
    }
}

TEST_F(ResourceKitTest, EveryFrameOfTheManifestIsDrawnFromArt) {
    const std::string file = std::string(KM_RESOURCE_SOURCE_DIR) + "/sheets.manifest";
    sheetpacker::SheetManifest manifest;
    std::string error;
    // Fatal, because after a failed parse the loop below would have nothing sound to go through.
    ASSERT_TRUE(sheetpacker::parseSheetManifest(kmtest::readWholeFile(file), file, &manifest, &error)) << error;
    for (const sheetpacker::FrameEntry& frame : manifest.frames) {
        // A source of "-" in the manifest marks a frame without artwork of its own.
        EXPECT_NE(frame.source, "-") << "line " << frame.line << ": " << frame.name << " is a placeholder";
    }
}

TEST_F(ResourceKitTest, HighFramesAreTwiceTheLowOnesAndNoFramesOverlap) {
    // The overlap half of this test happens inside framesOfSet, which compares the frames of each
    // page as it reads them.
    const std::map<std::string, KitFrame> low = framesOfSet("gfx");
    const std::map<std::string, KitFrame> high = framesOfSet("gfx-hd/gfx");
    // Two empty maps would agree with each other, so a floor on the count keeps an unread kit from
    // passing.
    ASSERT_GT(low.size(), 200u);
    // Together with finding each low name in the high set, equal counts prove that the high set
    // has no frame beyond the low ones.
    ASSERT_EQ(low.size(), high.size());
    for (const auto& entry : low) {
        SCOPED_TRACE(entry.first);
        const auto twin = high.find(entry.first);
        ASSERT_NE(twin, high.end());
        const KitFrame& small = entry.second;
        const KitFrame& large = twin->second;
        // Untrimmed sizes must double exactly, since they settle a frame's size in points and so
        // the layout, which has to be the same in both sets.
        EXPECT_EQ(large.source.width, 2 * small.source.width);
        EXPECT_EQ(large.source.height, 2 * small.source.height);
        // Trimmed sizes may be off a little, as a clear border needn't end on an even pixel in the
        // high set. A low width of 10 with a high one of 21 gives 10.5 and passes; 23 gives 11.5
        // and fails.
        EXPECT_NEAR(large.rect.size.width / 2, small.rect.size.width, 1.0f);
        EXPECT_NEAR(large.rect.size.height / 2, small.rect.size.height, 1.0f);
        // The split missions pages of the high set hold the frames of the one low page.
        EXPECT_EQ(large.page.substr(0, small.page.size()), small.page);
    }
}

TEST_F(ResourceKitTest, Grass1GivesTheMapTheMetricsOfTheHexGeometry) {
    for (const kmtest::ResolutionSet* set : {&kmtest::lowResolutionSet(), &kmtest::highResolutionSet()}) {
        SCOPED_TRACE(set->name);
        useResolutionSet(*set);
        ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/tileset", 0));
        GNSprite* grass = GNSprite::createWithSpriteFrameName("Grass1");
        ASSERT_NE(grass, nullptr);
        // In points, which is why the same 74 x 80 is expected of both sets: the high frame's 148
        // x 160 pixels are divided by its content scale of 2.
        const GNSize size = grass->getContentSize();
        EXPECT_EQ(size.width, 74.0f);
        EXPECT_EQ(size.height, 80.0f);
        // Half the larger example of the hex geometry: tiles meet edge to edge, 74 points apart in a row.
        const kmtest::HexMetrics metrics = kmtest::hexMetricsOfFrame(size.width, size.height);
        EXPECT_EQ(metrics.radius, 40.0f);
        EXPECT_EQ(metrics.tileHeight, 80.0f);
        // The radius is half the height, 40, and rows lie 1.5 radii apart.
        EXPECT_EQ(metrics.rowSpacing, 60.0f);
        // The half width of a regular hexagon, sqrt(40 * 40 - 20 * 20) = 34.64, is stretched by 37
        // / 34.64 and then rounded down. Should the single-precision product land just under 37,
        // the floor would give 36 and the columns would be two points too narrow; this line pins
        // the order of the computation.
        EXPECT_EQ(metrics.halfColumnWidth, 37.0f);
        EXPECT_EQ(metrics.columnWidth, 74.0f);
        // Tile height less row spacing, 80 - 60: the part by which neighbouring rows interlock.
        EXPECT_EQ(metrics.triangleHeight, 20.0f);
        const GNSize pixels = grass->displayFrame()->getOriginalSizeInPixels();
        // 74 pixels in the low set and 148 in the high one, so the sheet really is the set's own
        // and not a scaled one.
        EXPECT_EQ(pixels.width, 74 * set->contentScale);
        EXPECT_EQ(pixels.height, 80 * set->contentScale);
    }
    // In pixels of the high set the frame is the example itself: 148 x 160 gives 80, 160, 120, 74, 148, 40.
    const kmtest::HexMetrics example = kmtest::hexMetricsOfFrame(148, 160);
    // The floor again has to land on the whole number: 69.28 stretched by 74 / 69.28.
    EXPECT_EQ(example.halfColumnWidth, 74.0f);
    EXPECT_EQ(example.triangleHeight, 40.0f);
}

TEST_F(ResourceKitTest, DigitSheetsHoldFourteenCellsAndDrawASpacePrefixAsNothing) {
    // The cells follow the character codes from '0' on, so fourteen of them reach from '0' to '=',
    // and ':' is the eleventh, straight after '9'.
    const struct {
        const char* file;
        int cellWidth; // pixels, the same in both sets
        int cellHeight;
    } sheets[] = {
        {"gfx/numbers.PNG", 12, 18},          {"gfx/numbers4.PNG", 30, 46},
        {"gfx/numbersOutlined.PNG", 14, 20},  {"gfx/numbersOutlinedBig.PNG", 28, 40},
        {"gfx/numbersBig.PNG", 68, 92},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.file);
        kmtools::RgbaImage image;
        std::string error;
        ASSERT_TRUE(kmtools::readPng(kitPath(sheet.file), &image, &error)) << error;
        // For gfx/numbers.PNG this is 14 * 12 = 168 pixels across, in a single row 18 high.
        EXPECT_EQ(image.width, 14 * sheet.cellWidth);
        EXPECT_EQ(image.height, sheet.cellHeight);
        // Clamp-to-edge takes a character far outside the row from the last row and column: both clear.
        for (int x = 0; x < image.width; ++x) {
            // Index 3 is the pixel's alpha.
            EXPECT_EQ(image.at(x, image.height - 1)[3], 0) << "x " << x;
        }
        for (int y = 0; y < image.height; ++y) {
            EXPECT_EQ(image.at(image.width - 1, y)[3], 0) << "y " << y;
        }
    }
    // The cost label as the map makes it, in both sets: item size 6 x 9 points times the digit-sheet scale.
    for (const kmtest::ResolutionSet* set : {&kmtest::lowResolutionSet(), &kmtest::highResolutionSet()}) {
        SCOPED_TRACE(set->name);
        useResolutionSet(*set);
        // Makes up for the content scale, so that a cell is 12 x 18 pixels of the sheet either
        // way: 6 * 2 = 12 points at scale 1 in the low set, 6 * 1 = 6 points at scale 2 in the
        // high one.
        const unsigned atlasScale = set->contentScale > 1.0f ? 1 : 2;
        // The space has code 32, sixteen below the first character '0', so it lies outside the
        // cells of the sheet; ':' and '8' are cells 10 and 8.
        GNLabelAtlas* label = GNLabelAtlas::create(" :8", "gfx/numbers.PNG", 6 * atlasScale, 9 * atlasScale, '0');
        ASSERT_NE(label, nullptr);
        // Divides the atlas scale out again and enlarges four times, so a cell is drawn 24 x 36 in
        // both sets: 12 * 0.5 * 4 in the low one, 6 * 4 in the high one.
        label->setScale(1.0f / static_cast<float>(atlasScale) * 4.0f);
        label->setAnchorPoint(GNPoint(0, 0));
        label->setPosition(GNPoint(0, 0));
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(label);
        // The label is 3 cells of 24 x 36 pixels at the bottom left of the window.
        auto brightest = [&pixels](int left, int right) {
            // Looks at the red channel in the bottom 36 of the picture's 320 rows. Row 0 of the
            // pixels is the top, so the label at the origin lies in rows 284 to 319.
            int most = 0;
            for (int y = 320 - 36; y < 320; ++y) {
                for (int x = left; x < right; ++x) {
                    most = std::max<int>(most, pixels[(static_cast<size_t>(y) * 480 + x) * 4]);
                }
            }
            return most;
        };
        // The ground is black, so exactly 0 means that not even a faint edge of a neighbouring
        // cell shows.
        EXPECT_EQ(brightest(0, 24), 0) << "the space draws nothing";
        EXPECT_GT(brightest(24, 48), 200) << "':' draws its sign";
        EXPECT_GT(brightest(48, 72), 200) << "the digit";
    }
}

TEST_F(ResourceKitTest, EverySoundDecodesWithTheRateAndChannelsOfItsRecipe) {
    std::istringstream recipes(kmtest::readWholeFile(std::string(KM_RESOURCE_SOURCE_DIR) + "/sounds/recipes.txt"));
    std::string line;
    int count = 0;
    while (std::getline(recipes, line)) {
        std::istringstream words(line);
        std::string name;
        int rate = 0;
        int channels = 0;
        // A recipe line starts with name, rate and channel count; what follows them isn't read
        // here. Lines that don't begin that way are skipped, and the count at the end shows if a
        // recipe was lost like this.
        if (line.empty() || line[0] == '#' || !(words >> name >> rate >> channels)) {
            continue;
        }
        SCOPED_TRACE(name);
        ++count;
        int decodedChannels = 0;
        int decodedRate = 0;
        short* samples = nullptr;
        // Gives the number of samples per channel, or a negative number when the file can't be
        // opened or decoded.
        const int frames =
            stb_vorbis_decode_filename(kitPath("sounds/" + name + ".ogg").c_str(), &decodedChannels, &decodedRate, &samples);
        EXPECT_GT(frames, 0);
        EXPECT_EQ(decodedChannels, channels);
        EXPECT_EQ(decodedRate, rate);
        // stb_vorbis allocates the samples with malloc and leaves them to the caller. If the file
        // couldn't be opened the pointer is still null, which free accepts.
        std::free(samples);
    }
    // The same number as in the playing test below. A new sound needs a recipe, an entry in the
    // list of required names, and both counts raised.
    EXPECT_EQ(count, 165);
}

TEST_F(ResourceKitTest, EverySoundPlaysThroughTheSoundSystemWithoutAudioErrors) {
    std::vector<std::string> sounds;
    for (const RequiredGroup& group : requiredNames()) {
        if (group.kind == "sounds") {
            sounds.insert(sounds.end(), group.names.begin(), group.names.end());
        }
    }
    // Fatal, so that a list that lost names can't pass by playing fewer sounds.
    ASSERT_EQ(sounds.size(), 165u);
    // The in-game tracks and their intro jingles: the system plays them itself (the intro of each music
    // type, and the rotation's players).
    const std::map<std::string, int> jingleOfType = {{"music_ingame_land", 1}, {"music_ingame_2", 2},
                                                     {"music_ingame_1", 3}};
    // "music_ingame_1" and "music_ingame_2" are also in the jingle table and are played both ways;
    // "music_ingame_3" is a track only, and "music_ingame_land" a jingle only.
    const std::set<std::string> ingameTracks = {"music_ingame_1", "music_ingame_2", "music_ingame_3"};
    // Long enough for the streamed music to queue and play its first buffers.
    const auto runFrames = [] {
        for (int frame = 0; frame < 4; ++frame) {
            mvutil::Framework::runMainThreadTasks();
        }
    };
    // Starts before the sound system is first asked for, so that errors while it is being created
    // are caught too.
    kmtest::LogCapture log;
    SoundSystem* system = SoundSystem::sharedInstance();
    // A fatal failure in a lambda leaves the lambda and not the test, so the loop goes on with the
    // next sound. That is why the code round the calls tests the player for null itself.
    const auto playsAWhile = [&runFrames](AudioPlayer* player) {
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getState(), AudioPlayer::kStatePlaying);
        runFrames();
    };
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        // Names in the system's sound table are effects; the others are music and take one of the
        // ways below.
        if (system->getSoundTable().count(name)) {
            // One at a time: a full group starts nothing.
            AudioPlayer* effect = system->getSound(name);
            if (effect) {
                effect->play();
            }
            // Called for a null player too, since this is where a missing one is recorded.
            playsAWhile(effect);
            if (effect) {
                // Frees the place in the sound's group before the next effect asks for one.
                effect->stop();
            }
            continue;
        }
        bool played = false;
        if (jingleOfType.count(name)) {
            // The jingle can't be asked for by name: the type number 1 to 3 chooses it, and the
            // menu music is the track it leads into.
            system->playMusic("music_menu", true, jingleOfType.at(name), 0.0f);
            AudioPlayer* jingle = system->getJinglePlayer();
            playsAWhile(jingle);
            // Playing alone would not do, as a wrong type number would start some other jingle;
            // the name proves that the type leads to this sound.
            EXPECT_TRUE(jingle && jingle->getSoundName() == name);
            system->stopMusic();
            played = true;
        }
        if (ingameTracks.count(name)) {
            AudioPlayer* track = nullptr;
            for (const auto& each : system->getIngameTracks()) {
                // Keeps the player found so far unless this one has the name; with no match track
                // stays null and playsAWhile reports it.
                track = each->getSoundName() == name ? each.get() : track;
            }
            if (track) {
                track->play();
            }
            playsAWhile(track);
            system->stopMusic();
            played = true;
        }
        // Music that is neither jingle nor in-game track is played directly by its name.
        if (!played) {
            system->playMusic(name, false, -1, 0.0f);
            playsAWhile(system->getMusicPlayer());
            system->stopMusic();
        }
    }
    // The sound system goes before the engine under its players, and both go before the log is
    // read, so errors during the shutdown count as well.
    SoundSystem::purgeSharedInstance();
    kmtest::tearDownSoundEngine();
    // The audio layer's own failures, and those of OpenAL it reports.
    std::istringstream lines(log.take());
    for (std::string line; std::getline(lines, line);) {
        // The log may hold other lines; these two marks alone make one a failure.
        EXPECT_EQ(line.find("MVAUDIO: "), std::string::npos) << line;
        EXPECT_EQ(line.find("(Error: 0x"), std::string::npos) << line;
    }
}

TEST_F(ResourceKitTest, ShaderProgramsBuildOnMesaWithTheUniformsTheGameSets) {
    const struct {
        const char* program;
        // Matched letter by letter with the shader source, so odd spellings such as "u_borderWith"
        // have to stay as they are in both places.
        std::vector<const char*> uniforms;
    } programs[] = {
        {"fog_of_war", {"u_shift", "u_scale", "u_color1", "u_color2"}},
        {"unit_highlight", {"pixelSizeX", "pixelSizeY", "delta", "u_innerColor", "u_bottomLeft", "u_topRight",
                            "u_borderWith", "u_innerBorderPerc"}},
        {"unit_highlight2", {"pixelSizeX", "pixelSizeY", "delta", "u_innerColor", "u_bottomLeft", "u_topRight",
                             "u_borderWith", "u_innerBorderPerc"}},
    };
    for (const auto& test : programs) {
        SCOPED_TRACE(test.program);
        // The text the resource manager hands over: its header, then the file as read.
        const std::string vertex =
            "#line 1\n" + kmtest::readWholeFile(kitPath(std::string("shaders/") + test.program + ".vert"));
        const std::string fragment =
            "#line 1\n" + kmtest::readWholeFile(kitPath(std::string("shaders/") + test.program + ".frag"));
        auto* program = new GNGLProgram();
        ASSERT_TRUE(program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str()));
        // OpenGL takes attribute locations into account when a program is linked, so the three are
        // bound before link().
        program->addAttribute("a_position", 0);
        program->addAttribute("a_color", 1);
        program->addAttribute("a_texCoord", 2);
        EXPECT_TRUE(program->link());
        // Follows the link, because uniform locations don't exist before it.
        program->updateUniforms();
        for (const char* uniform : test.uniforms) {
            // OpenGL gives -1 for a name that isn't an active uniform. That includes one the
            // shader declares but doesn't use, so this also shows that the uniform has an effect.
            EXPECT_GE(program->getUniformLocationForName(uniform), 0) << uniform;
        }
        program->release();

        // The same through the resource manager, test compile included, under the request the game makes
        // (the bare name: no caller adds definitions); built once, then handed out from the cache.
        kmtest::LogCapture log;
        // Runs after the hand-built program has been released, and with a log capture of its own,
        // so that messages belong to the manager's build.
        GNGLProgram* managed = ResourceManager::sharedInstance()->getShaderProgram(test.program);
        ASSERT_NE(managed, nullptr);
        for (const char* uniform : test.uniforms) {
            EXPECT_GE(managed->getUniformLocationForName(uniform), 0) << uniform;
        }
        // The same pointer shows that the second request was answered from the cache and not by
        // another build.
        EXPECT_EQ(ResourceManager::sharedInstance()->getShaderProgram(test.program), managed);
        EXPECT_EQ(log.take(), "");
    }
    // Drops the programs cached here, so that later tests don't depend on this one having run.
    ResourceManager::purgeSharedInstance();
}

TEST_F(ResourceKitTest, EverySpriteSheetGroupLoadsInTheResolutionSetThatUsesIt) {
    const struct {
        const kmtest::ResolutionSet* set;
        int32_t resolutionLevel;
    } sets[] = {{&kmtest::lowResolutionSet(), 0}, {&kmtest::highResolutionSet(), 2}};
    for (const auto& each : sets) {
        SCOPED_TRACE(each.set->name);
        useResolutionSet(*each.set);
        // The artwork group takes no resolution level and is therefore loaded in both passes.
        for (const SpriteSheetGroup& group :
             {getStartupSpriteSheets(each.resolutionLevel), getBattleSpriteSheets(each.resolutionLevel),
              getArtworkSpriteSheets(), getMissionSpriteSheets(each.resolutionLevel)}) {
            for (const SpriteSheetEntry& entry : group) {
                SCOPED_TRACE(entry.name);
                ASSERT_TRUE(loadSpriteSheetEntry(entry));
                // The texture cache knows a page by the sheet's name with ".png" added, so
                // "gfx/tileset" is found as "gfx/tileset.png".
                GNTexture2D* texture = GNTextureCache::sharedTextureCache()->textureForKey((entry.name + ".png").c_str());
                ASSERT_NE(texture, nullptr);
                // The entry chooses the pixel format; a sheet that loads in another one would pass
                // the checks above unnoticed.
                EXPECT_EQ(texture->getPixelFormat(), entry.pixelFormat);
                // Let go before the next entry is loaded, so the groups don't pile up on one
                // another.
                unloadSpriteSheetEntry(entry);
            }
        }
    }
}

// A description file's JSON.
Json::Value description(const std::string& name) {
    // Reads the description from the resource sources and not from the kit. The level test can
    // therefore set what the game reads from the built files against what they were written from.
    Json::Value value;
    std::string error;
    EXPECT_TRUE(levelwriter::parseDescription(
        kmtest::readWholeFile(std::string(KM_RESOURCE_SOURCE_DIR) + "/data/" + name), &value, &error))
        << error;
    return value;
}

TEST_F(ResourceKitTest, LevelFilesReadInTheBattleOrderGiveBackTheirDescriptions) {
    useResolutionSet(kmtest::highResolutionSet());
    // The animations name frames of the battle sheets, which are loaded before them.
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/mapobjects", 0));
    // Tables left by an earlier test would spoil the counts below.
    LevelData::resetAllTablesForTesting();
    LevelData::loadLevelFile();
    LevelData::loadTileFile();
    LevelData::loadUnitFile();
    LevelData::loadAnimationFile();

    const Json::Value tiles = description("level_tiles.json")["tiles"];
    ASSERT_EQ(TileTemplate::getCount(), static_cast<int>(tiles.size()));
    std::map<std::string, int> tileIndex;
    // The position in the description is the tile's id in the table. The map by key is kept
    // because the level rows further down name tiles by key while the game stores the id.
    for (Json::ArrayIndex i = 0; i < tiles.size(); ++i) {
        tileIndex[tiles[i]["key"].asString()] = static_cast<int>(i);
        EXPECT_EQ(TileTemplate::getById(static_cast<int>(i))->baseCost, tiles[i]["baseCost"].asInt());
    }

    const Json::Value units = description("level_units.json")["units"];
    ASSERT_EQ(UnitCategories::getNameCount(), static_cast<int>(units["categories"].size()));
    // The order matters as well as the names, since units refer to a category by its number.
    for (Json::ArrayIndex i = 0; i < units["categories"].size(); ++i) {
        EXPECT_EQ(UnitCategories::getName(static_cast<int>(i)), units["categories"][i].asString());
    }
    ASSERT_EQ(UnitTemplate::getCount(), static_cast<int>(units["types"].size()));
    for (Json::ArrayIndex i = 0; i < units["types"].size(); ++i) {
        const Json::Value& type = units["types"][i];
        const UnitTemplate* unit = UnitTemplate::getById(static_cast<int>(i));
        SCOPED_TRACE(type["key"].asString());
        EXPECT_EQ(unit->spriteName, type["spriteName"].asString());
        EXPECT_EQ(unit->displayNameKey, type["displayNameKey"].asString());
        EXPECT_EQ(unit->price, type["price"].asInt());
        EXPECT_EQ(unit->maxHealth, type["maxHealth"].asInt());
        EXPECT_EQ(unit->groundSpriteName, type["groundSpriteName"].asString());
        // The unit holds the category's number and the description its name, so the number is
        // turned back into a name to compare them.
        EXPECT_EQ(UnitCategories::getName(unit->unitCategory), type["unitCategory"].asString());
        // Every attack has rounds and a turn's use, and hurts some category: the sample units can fight.
        for (const AttackRecord& attack : unit->attacks) {
            EXPECT_GT(attack.attackValue2, 0) << "ammunition";
            EXPECT_GT(attack.attackValue3, 0) << "attacks per turn";
            // An attack without damage factors fails here too, as any_of is false for an empty
            // range.
            EXPECT_TRUE(std::any_of(attack.damageFactors.begin(), attack.damageFactors.end(),
                                    [](float factor) { return factor > 0.0f; }));
        }
    }

    const Json::Value level = description("level.json");
    for (const Json::Value& faction : level["factions"]) {
        // Factions are looked up by the id they state and not by position, unlike tiles and units.
        const FactionData* read = FactionData::getById(faction["id"].asInt());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->name, faction["name"].asString());
        EXPECT_EQ(read->templateIds.size(), faction["templateIds"].size());
    }
    ASSERT_EQ(FactionData::getById(0)->name, "Neutral");
    for (const Json::Value& campaign : level["campaigns"]) {
        const CampaignData* read = CampaignData::getById(campaign["id"].asInt());
        ASSERT_NE(read, nullptr);
        // Fatal, so the levels are compared one by one only when their number agrees.
        ASSERT_EQ(read->levelIds.size(), campaign["levels"].size());
        // Inside this loop the name stands for the level's JSON and hides the function of the same
        // name.
        for (const Json::Value& description : campaign["levels"]) {
            const LevelData* map = LevelData::getLevelById(description["id"].asInt());
            ASSERT_NE(map, nullptr);
            SCOPED_TRACE(map->getId());
            EXPECT_EQ(map->getTextKey(), description["titleKey"].asString());
            EXPECT_EQ(map->getPlayers().size(), description["players"].size());
            // "Tiles" and "Units" fill the tile and unit tables; the other layers are drawn.
            EXPECT_EQ(map->getLayers().size(), description["layers"].size() - 2);
            for (const Json::Value& layer : description["layers"]) {
                if (layer["name"].asString() == "Units") {
                    EXPECT_EQ(map->getUnitPlacements().size(), layer["units"].size());
                }
                if (layer["name"].asString() != "Tiles") {
                    continue;
                }
                // Rows as the map is seen: the first is the top row.
                const int height = static_cast<int>(layer["rows"].size());
                EXPECT_EQ(map->getHeight(), height);
                for (int i = 0; i < height; ++i) {
                    std::istringstream tokens(layer["rows"][i].asString());
                    std::string token;
                    // Tile keys are separated by blanks, and the column is the key's place in the
                    // line.
                    for (int column = 0; tokens >> token; ++column) {
                        EXPECT_EQ(map->getTileType(column, height - 1 - i), tileIndex[token]);
                        // Catches a line with more keys than the map is wide.
                        EXPECT_LT(column, map->getWidth());
                    }
                }
            }
        }
    }

    for (const Json::Value& animation : description("level_animations.json")["animations"]) {
        GNAnimation* read = GNAnimationCache::sharedAnimationCache()->animationByName(animation["name"].asCString());
        ASSERT_NE(read, nullptr) << animation["name"].asString();
        EXPECT_EQ(read->getFrames()->count(), animation["frames"].size());
        // The description gives a rate and the engine keeps the time per frame: 10 frames a second
        // become 0.1 seconds. The float comparison allows for rounding in the last places.
        EXPECT_FLOAT_EQ(read->getDelayPerUnit(), 1.0f / animation["framesPerSecond"].asFloat());
    }
    // Leaves the tables empty for the tests that follow.
    LevelData::resetAllTablesForTesting();
}

TEST_F(ResourceKitTest, MenuBackdropSkeletonsLoadWithTheArtworkAtlas) {
    const struct {
        const char* file;
        std::vector<const char*> animations;
        // Compared both ways: a skeleton marked false must have no events at all.
        bool hasEvents;
    } skeletons[] = {
        {"Clouds.json", {"Clouds"}, false},
        {"Reflection1.json", {"Reflection1"}, false},
        {"Reflection2.json", {"Reflection2"}, false},
        {"Planes1.json", {"Planes1"}, true},
        {"Planes2.json", {"Planes2"}, true},
        {"Water.json", {"Waves", "WavesLeft", "WavesRight"}, false},
        {"Ship1.json", {"Ship", "Fire1", "Fire2"}, true},
        {"Ship2.json", {"Ship2"}, false},
        {"WaterImpact.json", {"WaterImpact"}, true},
    };
    for (const kmtest::ResolutionSet* set : {&kmtest::lowResolutionSet(), &kmtest::highResolutionSet()}) {
        SCOPED_TRACE(set->name);
        useResolutionSet(*set);
        kmtest::LogCapture log;
        // Made once per resolution set and shared by the nine skeletons, as they all take their
        // pictures from the artwork sheet.
        spine::GNSpineAtlas* atlas = spine::GNSpineAtlas::create("gfx/artwork.txt");
        ASSERT_NE(atlas, nullptr);
        for (const auto& skeleton : skeletons) {
            SCOPED_TRACE(skeleton.file);
            spine::GNSpineSkeletonData* data =
                spine::GNSpineSkeletonData::create((std::string("gfx/") + skeleton.file).c_str(), atlas);
            ASSERT_NE(data, nullptr);
            for (const char* animation : skeleton.animations) {
                EXPECT_NE(data->getSkeletonData()->findAnimation(animation), nullptr) << animation;
            }
            // Their events drive the firing cycle, the flight schedule and hiding the splash.
            EXPECT_EQ(!data->getSkeletonData()->events.empty(), skeleton.hasEvents);
        }
        // Whatever is logged while the atlas and the skeletons load counts as a failure, even if
        // the objects were made.
        EXPECT_EQ(log.take(), "");
    }
}

TEST_F(ResourceKitTest, TheKitIsByteForByteTheOneTheStoredHashListNames) {
    const std::string built = kmtest::readWholeFile(KM_RESOURCE_HASH_LIST);
    const std::string storedPath = std::string(KM_TEST_SOURCE_DIR) + "/reference/resources.sha256";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    // Rewriting the stored list needs the value "1" exactly; unset or set to anything else, the
    // variable leaves the file as it is.
    if (update && std::string(update) == "1") {
        // The unnamed stream is closed at the end of this statement, so the read further down
        // already sees the new list. Binary mode keeps the bytes as built.
        std::ofstream(storedPath, std::ios::binary) << built;
    }
    // An empty list on both sides would otherwise compare as equal.
    ASSERT_FALSE(built.empty());
    // A change of a resource source changes this list: regenerate it as the reference pictures are.
    std::istringstream builtLines(built);
    std::istringstream storedLines(kmtest::readWholeFile(storedPath));
    // Sets make the comparison independent of the order of the lines, and let the messages name
    // the lines that differ instead of two whole texts.
    std::set<std::string> builtSet;
    std::set<std::string> storedSet;
    for (std::string line; std::getline(builtLines, line);) {
        builtSet.insert(line);
    }
    for (std::string line; std::getline(storedLines, line);) {
        storedSet.insert(line);
    }
    // Both directions are needed: this one finds lines that are new, the next one lines that are
    // gone. A file whose hash changed shows up in both, with its new line here and its old one
    // there.
    for (const std::string& line : builtSet) {
        EXPECT_TRUE(storedSet.count(line)) << "built, not stored: " << line;
    }
    for (const std::string& line : storedSet) {
        EXPECT_TRUE(builtSet.count(line)) << "stored, not built: " << line;
    }
}

} // namespace
