/*
 * Draws a whole number with digits from a bitmap sheet, in groups of three with the language's
 * separator between them and an optional prefix in front. Setting a number stores it and rebuilds
 * the layout, which cuts the value into groups from the right and writes each group and separator
 * into its own atlas label. These labels live in a pool that grows on demand and is reused, so a
 * repeated rebuild rewrites only the texts that changed. Initialisation must fix the sheet's cell
 * size and the separator glyphs before the first label is made.
 */
#include "src/menus/NumberLabel.h"

#include "gannet/base/GNArray.h"
#include "service/l10n/Language.h"
#include "src/util/Resolution.h"

#include <algorithm>
#include <cstring>

namespace kestrelmoor {

namespace {

struct DigitSheet {
    const char* name;
    int cellWidth;
    int cellHeight;
    char comma;
    char point;
};

constexpr DigitSheet kSheets[] = {
    {"gfx/numbers.PNG", 6, 9, '=', '<'},
    {"gfx/numbers4.PNG", 15, 23, ';', ':'},
    {"gfx/numbersOutlined.PNG", 7, 10, '=', '<'},
    {"gfx/numbersOutlinedBig.PNG", 14, 20, '=', '<'},
};

const DigitSheet* findSheet(const std::string& name) {
    for (const DigitSheet& sheet : kSheets) {
        if (name == sheet.name) {
            return &sheet;
        }
    }
    return nullptr;
}

// At least 1, because the cell sizes are multiplied by it and the labels are scaled by its
// inverse.
int sheetScale() {
    return std::max(atlasScaleFactor, 1);
}

// One group of three digits (0 to 999) in decimal, zero-padded to three when more groups follow. By hand:
// formatting is most of a count-up step otherwise.
void groupText(char (&text)[4], int group, bool padded) {
    char* out = text;
    if (padded || group >= 100) {
        *out++ = static_cast<char>('0' + group / 100);
    }
    // Tests the whole group and not its tens digit, so that 305 keeps its inner zero. Unpadded, 45
    // gives "45" and 7 gives "7"; padded, they give "045" and "007".
    if (padded || group >= 10) {
        *out++ = static_cast<char>('0' + group / 10 % 10);
    }
    *out++ = static_cast<char>('0' + group % 10);
    *out = '\0';
}

} // namespace

NumberLabel* NumberLabel::create(const char* sheetName, const char* prefix) {
    return gannet::gnCreateAutoreleased<NumberLabel>(
        [&](NumberLabel* label) { return label->initWithSheet(sheetName, prefix); });
}

// An unknown sheet does not make this fail: the cells stay without a size from the table, and the
// layout depends on that size to decide whether labels can be made.
bool NumberLabel::initWithSheet(const char* sheetName, const char* prefix) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    mSheetName = sheetName ? sheetName : "";
    mDigitContainer = gannet::GNNode::create();
    addChild(mDigitContainer.get(), 1);
    if (const DigitSheet* sheet = findSheet(mSheetName)) {
        mCellWidth = sheet->cellWidth;
        mCellHeight = sheet->cellHeight;
    }
    separatorGlyphs();
    if (prefix && *prefix) {
        mPrefixLabel = makeLabel(prefix);
        if (mPrefixLabel) {
            mPrefixLabel->setAnchorPoint(gannet::GNPointZero);
            addChild(mPrefixLabel.get());
        }
    }
    mValue = mTargetValue = 0;
    rebuild();
    return true;
}

// Needs the sheet name to be set and must run before a rebuild, which writes the separator as it
// is. Characters other than comma and point stay unchanged.
void NumberLabel::separatorGlyphs() {
    mSeparator = mvutil::Language::getString("T_GAME_NRSEPERATOR");
    const DigitSheet* sheet = findSheet(mSheetName);
    for (char& c : mSeparator) {
        if (sheet && c == ',') {
            c = sheet->comma;
        } else if (sheet && c == '.') {
            c = sheet->point;
        }
    }
}

gannet::GNLabelAtlas* NumberLabel::makeLabel(const char* text) const {
    // An unknown sheet has zero-sized cells: nothing to draw, and no texture to ask for.
    if (mCellWidth <= 0 || mCellHeight <= 0) {
        return nullptr;
    }
    // The texture is cut in scaled cells and the label is shrunk by the same factor: at scale 2 a
    // cell of 14 by 20 becomes 28 by 40 and is drawn at 0.5.
    const int scale = sheetScale();
    gannet::GNLabelAtlas* label =
        gannet::GNLabelAtlas::create("", mSheetName.c_str(), static_cast<uint32_t>(mCellWidth * scale),
                                     static_cast<uint32_t>(mCellHeight * scale), '0');
    if (label) {
        label->setScale(1.0f / static_cast<float>(scale));
        // Set by hand because writing an empty text to a fresh label returns early and would leave
        // the size unconverted.
        label->setContentSize(gannet::GNSize(0.0f, static_cast<float>(mCellHeight)));
        write(label, text);
    }
    return label;
}

float NumberLabel::write(gannet::GNLabelAtlas* label, const char* text) const {
    // Counting up mostly changes the last group: the others keep their quads.
    if (std::strcmp(label->getString(), text) == 0) {
        return label->getContentSize().width;
    }
    label->setString(text);
    const auto inverse = 1.0f / static_cast<float>(sheetScale());
    // The atlas sizes itself in scaled cells; the layout works in points.
    label->setContentSize(gannet::GNSize(label->getContentSize().width * inverse,
                                         label->getContentSize().height * inverse));
    return label->getContentSize().width;
}

// Returns null when no label can be made; the pool then stays as it was and the rebuild stops
// there.
gannet::GNLabelAtlas* NumberLabel::poolLabel(size_t index) {
    while (mLabelPool.size() <= index) {
        gannet::GNLabelAtlas* label = makeLabel("");
        if (!label) {
            return nullptr;
        }
        label->setAnchorPoint(gannet::GNPointZero);
        mDigitContainer->addChild(label);
        mLabelPool.emplace_back(label);
    }
    return mLabelPool[index].get();
}

// Lays the groups out leftwards from 0, so the cursor is the negative width so far. 1234567 takes
// five labels: "567", separator, "234", separator, "1". Label 0 always holds the lowest group,
// which lets a count-up leave the higher ones alone.
void NumberLabel::rebuild() {
    // No minus glyph: what is below 0 draws as 0.
    int n = std::max(mTargetValue, 0);
    float cursor = 0.0f;
    size_t used = 0;
    char group[4];
    for (;;) {
        const bool more = n >= 1000;
        groupText(group, n % 1000, more);
        gannet::GNLabelAtlas* digits = poolLabel(used);
        if (!digits) {
            break;
        }
        ++used;
        cursor -= write(digits, group);
        digits->setPosition(gannet::GNPoint(cursor, 0.0f));
        if (!more) {
            break;
        }
        gannet::GNLabelAtlas* separator = poolLabel(used);
        if (!separator) {
            break;
        }
        ++used;
        const float width = write(separator, mSeparator.c_str());
        // The separator cell overlaps both neighbouring groups by a quarter cell.
        cursor -= width * 0.5f;
        // With a separator 8 wide, the next group ends 4 left of the last one, while the separator
        // reaches 2 into each of them.
        separator->setPosition(gannet::GNPoint(cursor - width * 0.25f, 0.0f));
        n /= 1000;
    }
    // A shorter number needs fewer labels than the pool holds; the rest are blanked, or old groups
    // would stay visible on the left.
    for (size_t i = used; i < mLabelPool.size(); ++i) {
        write(mLabelPool[i].get(), "");
    }
    float prefixWidth = 0.0f;
    if (mPrefixLabel) {
        // The prefix shows, and takes up width, only for values above 0.
        mPrefixLabel->setVisible(mTargetValue > 0);
        prefixWidth = mTargetValue > 0 ? mPrefixLabel->getContentSize().width : 0.0f;
    }
    const float height = mLabelPool.empty() ? 0.0f : mLabelPool.front()->getContentSize().height;
    const gannet::GNSize size(prefixWidth - cursor, height);
    mDigitContainer->setContentSize(size);
    // The digits lie at negative x, so moving their container to the full width puts their right
    // end on the node's right edge and leaves the prefix its room on the left.
    mDigitContainer->setPosition(gannet::GNPoint(size.width, 0.0f));
    setContentSize(size);
}

void NumberLabel::setNumber(int number) {
    mValue = mTargetValue = number;
    rebuild();
}

// Skips the rebuild for an unchanged value and tells the caller whether anything changed.
bool NumberLabel::changeNumber(int number) {
    if (number == mValue) {
        return false;
    }
    setNumber(number);
    return true;
}

// Goes through the whole pool, including labels that are blank at the moment.
void NumberLabel::setColor(const gannet::gnColor3B& color) {
    for (const auto& label : mLabelPool) {
        label->setColor(color);
    }
    if (mPrefixLabel) {
        mPrefixLabel->setColor(color);
    }
}

void NumberLabel::setOpacity(uint8_t opacity) {
    for (const auto& label : mLabelPool) {
        label->setOpacity(opacity);
    }
    if (mPrefixLabel) {
        mPrefixLabel->setOpacity(opacity);
    }
}

// Without labels, as with an unknown sheet, the answer is white, and the opacity below is 255.
const gannet::gnColor3B& NumberLabel::getColor() const {
    return mLabelPool.empty() ? gannet::gnWHITE : mLabelPool.back()->getColor();
}

uint8_t NumberLabel::getOpacity() const {
    return mLabelPool.empty() ? 255 : mLabelPool.back()->getOpacity();
}

} // namespace kestrelmoor
