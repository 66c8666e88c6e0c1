/*
 * Turns a text into glyph sprites in steps that keep measuring apart from drawing. setString
 * converts UTF-8 to 16-bit units and stores them as mInitialString; updateLabel copies them to
 * mString, lays them out, inserts line breaks and lays out again when a width is set, then shifts
 * the lines for alignment. No sprite is touched until applyLayout runs. The index of a unit in
 * mString is also its index in Layout::placements, its sprite's tag and its slot in mSpritesByTag,
 * so a layout must be applied together with the mString it was made from.
 */
#include "gannet/label_nodes/GNLabelBMFont.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUTF8.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <algorithm>
#include <cstring>

namespace gannet {

namespace {

constexpr unsigned short kLineFeed = '\n';
// Fills the left half of the kerning pair before the first glyph; U+FFFF is a noncharacter in
// Unicode, so it does not clash with a letter.
constexpr unsigned short kNoPreviousCharacter = 0xFFFF;

// A null array counts as no children, and the walk ends at the first null entry. The visitors used
// here change the child alone, not the array being walked.
template <typename Visit> void forEachChild(GNArray* children, Visit visit) {
    if (!children) {
        return;
    }
    for (GNObject* child : *children) {
        if (!child) {
            break;
        }
        visit(static_cast<GNNode*>(child));
    }
}

// Exact: a relayout computes the same values again.
bool samePoint(const GNPoint& a, const GNPoint& b) {
    return a.x == b.x && a.y == b.y;
}

bool sameRect(const GNRect& a, const GNRect& b) {
    return samePoint(a.origin, b.origin) && a.size.width == b.size.width && a.size.height == b.size.height;
}

} // namespace

GNLabelBMFont::GNLabelBMFont() = default;

GNLabelBMFont::~GNLabelBMFont() = default;

// A label with a font keeps its description after this, since mConfiguration holds its own
// reference.
void GNLabelBMFont::purgeCachedData() {
    FNTConfigRemoveCache();
}

GNLabelBMFont* GNLabelBMFont::create() {
    return gnCreateAutoreleased<GNLabelBMFont>([](GNLabelBMFont* label) { return label->init(); });
}

GNLabelBMFont* GNLabelBMFont::create(const char* str, const char* fntFile, float width, GNTextAlignment alignment,
                                     const GNPoint& imageOffset) {
    return gnCreateAutoreleased<GNLabelBMFont>([&](GNLabelBMFont* label) {
        return label->initWithString(str, fntFile, width, alignment, imageOffset);
    });
}

bool GNLabelBMFont::init() {
    return initWithString(nullptr, nullptr, kGNLabelAutomaticWidth, kGNTextAlignmentLeft, GNPointZero);
}

// The order matters: the description comes first because it names the page image, then the batch
// over that image, then the fields the layout reads. The text comes last, because setString lays
// it out at once. A false return can leave the font fields already set.
bool GNLabelBMFont::initWithString(const char* str, const char* fntFile, float width,
                                   GNTextAlignment alignment, const GNPoint& imageOffset) {
    GNAssert(!mConfiguration, "re-init is no longer supported");
    // A text without a font has nothing to be laid out with.
    if (!gnCheck((str && fntFile) || (!str && !fntFile), "Invalid params for GNLabelBMFont")) {
        return false;
    }

    GNRetained<GNTexture2D> texture;
    if (fntFile) {
        GNBMFontConfiguration* configuration = FNTConfigLoadFile(fntFile);
        if (!configuration) {
            gnLogWarning("gannet: WARNING. GNLabelBMFont: Impossible to create font. Please check file: '%s'",
                         fntFile);
            return false;
        }
        mConfiguration = configuration;
        mFntFile = fntFile;
        texture = GNTextureCache::sharedTextureCache()->addImage(configuration->mAtlasName.c_str());
    } else {
        // The new texture starts with one reference and the assignment adds another; the release
        // drops the first, so that the local holder is the owner until the batch takes the
        // texture.
        auto* empty = new GNTexture2D();
        texture = empty;
        empty->release();
    }

    const char* text = str ? str : "";
    // The byte count serves as the sprite capacity. UTF-8 needs at least one byte per UTF-16 unit
    // (two bytes for one unit of an accented Latin letter, four bytes for a surrogate pair), so it
    // covers the text, and line breaks added by wrapping get no sprite.
    if (!GNSpriteBatchNode::initWithTexture(texture, static_cast<uint32_t>(std::strlen(text)))) {
        return false;
    }

    mWidth = width;
    mAlignment = alignment;
    mDisplayedOpacity = mRealOpacity = 255;
    mDisplayedColor = mRealColor = gnWHITE;
    mCascadeOpacityEnabled = true;
    mCascadeColorEnabled = true;
    // The page image decides the starting value; applyLayout hands the flag to each sprite it
    // makes.
    mIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    // Directly: there is nothing to lay out yet.
    GNNode::setAnchorPoint(GNPoint(0.5f, 0.5f));
    mImageOffset = imageOffset;

    auto* reusedChar = new GNSprite();
    reusedChar->initWithTexture(texture, GNRect(0, 0, 0, 0), false);
    reusedChar->setBatchNode(this);
    mReusedChar = reusedChar;
    reusedChar->release();

    setString(text, true);
    return true;
}

void GNLabelBMFont::setString(const char* newString) {
    setString(newString, true);
}

void GNLabelBMFont::setCString(const char* label) {
    setString(label);
}

// With needUpdateLabel false the UTF-8 copy stays as it was, so getString goes on returning the
// text as last set and not the one being laid out.
void GNLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    const char* text = newString ? newString : "";
    if (needUpdateLabel) {
        mInitialStringUTF8 = text;
    }
    // A null result means the bytes could not be converted. The label then shows nothing, while
    // getString still returns the bytes given, because they were stored above.
    std::unique_ptr<unsigned short[]> units = gn_utf8_to_utf16(text);
    if (!units) {
        gnLogWarning("gannet: GNLabelBMFont: the text is not UTF-8 and is shown empty");
        const unsigned short empty[1] = {0};
        setString(empty, needUpdateLabel);
        return;
    }
    setString(units.get(), needUpdateLabel);
}

// The units are copied before a member changes, and the 0 pushed at the end is what gn_wcslen and
// the line walk in alignLines stop at.
void GNLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel) {
    std::vector<unsigned short> copy = gn_utf16_vec_from_utf16_str(newString);
    copy.push_back(0);
    if (needUpdateLabel) {
        // The relayout below lays the text out at once.
        mInitialString = std::move(copy);
        updateLabel();
        return;
    }
    // Only the laid-out text is replaced, without wrapping or alignment. The next updateLabel
    // overwrites it from mInitialString.
    mString = std::move(copy);
    createFontChars();
}

// Returns the text without the line breaks that wrapping adds. The pointer lasts until the text is
// next set or the label goes.
const char* GNLabelBMFont::getString() const {
    return mInitialStringUTF8.c_str();
}

// Null also stands for a slot whose unit never needed a sprite, such as a line break, or whose
// sprite was removed.
GNSprite* GNLabelBMFont::spriteForTag(int tag) const {
    if (tag < 0 || static_cast<size_t>(tag) >= mSpritesByTag.size()) {
        return nullptr;
    }
    return mSpritesByTag[static_cast<size_t>(tag)];
}

// Another child may carry the same tag as a character, so the pointer is compared and not the tag
// alone. The slot is emptied before the base call, which may free the sprite; the next layout that
// needs the slot makes a new one.
void GNLabelBMFont::removeChild(GNNode* child, bool cleanup) {
    const int tag = child ? child->getTag() : -1;
    if (child && spriteForTag(tag) == child) {
        mSpritesByTag[static_cast<size_t>(tag)] = nullptr;
        --mCharacterSpriteCount;
    }
    GNSpriteBatchNode::removeChild(child, cleanup);
}

// The vector holds bare pointers, so it is cleared before the base class lets go of the sprites.
void GNLabelBMFont::removeAllChildrenWithCleanup(bool cleanup) {
    mSpritesByTag.clear();
    mCharacterSpriteCount = 0;
    GNSpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

int GNLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) const {
    if (!mConfiguration) {
        return 0;
    }
    // The first character fills the high 16 bits and the second the low ones: 65 followed by 86
    // gives 65 * 65536 + 86 = 4259926. Widening before the shift keeps large codes from
    // overflowing a signed int.
    const uint32_t key = (static_cast<uint32_t>(first) << 16) | (second & 0xFFFFu);
    return mConfiguration->kerningAmount(key);
}

// Lays out mString as it stands: line breaks already in it are kept, none are added, and the lines
// start at the left.
void GNLabelBMFont::createFontChars() {
    applyLayout(layoutUnits(mString));
}

// Adds up in the font's pixels and converts to points on storing. The y axis points up, so the
// first line has the largest y. An empty text or a label without a font gives no placements and a
// zero size.
GNLabelBMFont::Layout GNLabelBMFont::layoutUnits(const std::vector<unsigned short>& units) const {
    Layout layout;
    const int length = gn_wcslen(units.data());
    // A label made without a font has nothing to lay out with.
    if (length == 0 || !mConfiguration) {
        return layout;
    }
    layout.placements.resize(static_cast<size_t>(length));
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    // A multiplication per value instead of a division: exact for the usual factors 1 and 2.
    const float pointsPerPixel = 1.0f / scale;
    const int commonHeight = mConfiguration->mCommonHeight;

    int lines = 1;
    // The last unit is not looked at, so a line feed at the very end adds no height. For "a\nb"
    // with a common height of 20 this gives 2 lines and a total of 40; the first line starts at y
    // 20 and the second at 0.
    for (int i = 0; i + 1 < length; ++i) {
        if (units[static_cast<size_t>(i)] == kLineFeed) {
            ++lines;
        }
    }
    const int totalHeight = commonHeight * lines;
    int nextX = 0;
    int nextY = totalHeight - commonHeight;
    unsigned short previous = kNoPreviousCharacter;
    int longestLine = 0;
    const gnBMFontDef* lastPlaced = nullptr;

    for (int i = 0; i < length; ++i) {
        const unsigned short c = units[static_cast<size_t>(i)];
        if (c == kLineFeed) {
            nextX = 0;
            nextY -= commonHeight;
            continue;
        }
        // The glyph records and the character set hold the same ids.
        const gnBMFontDef* fontDef = mConfiguration->fontDefinition(c);
        // A character without a glyph takes no advance and does not become the left side of the
        // next kerning pair. Its placement stays unplaced, which keeps the later indices in step
        // with the text.
        if (!fontDef) {
            gnLogWarning("gannet::GNLabelBMFont: Attempted to use character not defined in this bitmap: %d",
                         static_cast<int>(c));
            continue;
        }
        const int kerning = kerningAmountForFirst(previous, c);

        Placement& placement = layout.placements[static_cast<size_t>(i)];
        placement.placed = true;
        placement.rect = GNRect(fontDef->rect.origin.x * pointsPerPixel + mImageOffset.x,
                                fontDef->rect.origin.y * pointsPerPixel + mImageOffset.y,
                                fontDef->rect.size.width * pointsPerPixel, fontDef->rect.size.height * pointsPerPixel);
        // The font measures yOffset down from the top of the line, and this turns it into a height
        // above the line's bottom. With a common height of 20, yOffset 4, a glyph 10 high, nextY
        // 20 and scale 1, the glyph's top is at 20 + 16 = 36 and its centre at 31.
        const int yOffset = commonHeight - fontDef->yOffset;
        placement.position = GNPoint(
            (static_cast<float>(kerning + nextX + fontDef->xOffset) + fontDef->rect.size.width * 0.5f) *
                pointsPerPixel,
            (static_cast<float>(nextY + yOffset) - placement.rect.size.height * 0.5f * scale) * pointsPerPixel);

        // The kerning is added to the pen as well as to this glyph, so the rest of the line moves
        // with it.
        nextX += fontDef->xAdvance + kerning;
        previous = c;
        longestLine = std::max(longestLine, nextX);
        lastPlaced = fontDef;
    }

    float width = static_cast<float>(longestLine);
    // A final glyph wider than its advance would stick out of the content size. With a longest
    // line of 100, an advance of 8 and a glyph 11 wide, the width becomes 103.
    if (lastPlaced && static_cast<float>(lastPlaced->xAdvance) < lastPlaced->rect.size.width) {
        width = static_cast<float>(longestLine) + lastPlaced->rect.size.width - lastPlaced->xAdvance;
    }
    layout.contentSize = GNSize(width * pointsPerPixel, static_cast<float>(totalHeight) * pointsPerPixel);
    return layout;
}

// Sprites from an earlier text are shown again and moved where possible, so a shorter text
// followed by a longer one creates only those that are lacking.
void GNLabelBMFont::applyLayout(const Layout& layout) {
    GNTexture2D* texture = getTexture();
    for (size_t i = 0; i < layout.placements.size(); ++i) {
        const Placement& placement = layout.placements[i];
        if (!placement.placed) {
            continue;
        }
        const int tag = static_cast<int>(i);
        GNSprite* fontChar = spriteForTag(tag);
        if (fontChar) {
            if (!fontChar->isVisible()) {
                fontChar->setVisible(true);
            }
        } else {
            fontChar = new GNSprite();
            fontChar->initWithTexture(texture, placement.rect);
            // The children array takes its own reference here, and the release below leaves it as
            // the holder; mSpritesByTag does not retain.
            addChild(fontChar, tag, tag);
            if (i >= mSpritesByTag.size()) {
                mSpritesByTag.resize(i + 1);
            }
            mSpritesByTag[i] = fontChar;
            ++mCharacterSpriteCount;
            fontChar->release();
            // The colour goes first: opacity may change it when it modifies the colour.
            fontChar->setOpacityModifyRGB(mIsOpacityModifyRGB);
            // A new sprite has missed earlier cascades and takes the current colour and opacity
            // here. Existing ones received them from updateDisplayedColor and
            // updateDisplayedOpacity.
            fontChar->updateDisplayedColor(mDisplayedColor);
            fontChar->updateDisplayedOpacity(mDisplayedOpacity);
        }
        // A relayout mostly finds each sprite showing its glyph in its place already.
        if (fontChar->isTextureRectRotated() || !sameRect(fontChar->getTextureRect(), placement.rect)) {
            fontChar->setTextureRect(placement.rect, false, placement.rect.size);
        }
        if (!samePoint(fontChar->getPosition(), placement.position)) {
            fontChar->setPosition(placement.position);
        }
    }
    // Every other child is hidden: character sprites by their tags, other children by a walk.
    for (size_t tag = 0; tag < mSpritesByTag.size(); ++tag) {
        GNSprite* sprite = mSpritesByTag[tag];
        const bool shown = tag < layout.placements.size() && layout.placements[tag].placed;
        if (sprite && !shown && sprite->isVisible()) {
            sprite->setVisible(false);
        }
    }
    // More children than character sprites means that others were added, and only then is the walk
    // worth its cost.
    if (mChildren && mChildren->count() > mCharacterSpriteCount) {
        forEachChild(mChildren, [this](GNNode* child) {
            if (spriteForTag(child->getTag()) != child) {
                child->setVisible(false);
            }
        });
    }
    setContentSize(layout.contentSize);
}

// Starts from the text as set each time, so breaks inserted for an earlier width or scale do not
// pile up. With a width above 0 the first layout only measures; the second places the text with
// its new breaks, which alignLines needs.
void GNLabelBMFont::updateLabel() {
    mString = mInitialString;
    Layout layout = layoutUnits(mString);
    if (mWidth > 0) {
        mString = wrappedUnits(layout);
        layout = layoutUnits(mString);
    }
    if (mAlignment != kGNTextAlignmentLeft) {
        alignLines(layout);
    }
    applyLayout(layout);
}

// Measures on the one unwrapped layout: a line's length is the right edge of a character minus the
// left edge of the line's first one. With glyphs and advances of 10 and a width of 45, the last b
// of "aa bb" ends at 50, so the pending "bb" moves down and the result is "aa\nbb". Finished text
// gathers in multiline, the word still open in lastWord.
std::vector<unsigned short> GNLabelBMFont::wrappedUnits(const Layout& layout) const {
    const auto length = static_cast<size_t>(gn_wcslen(mString.data()));
    std::vector<unsigned short> multiline;
    multiline.reserve(length + 1);
    std::vector<unsigned short> lastWord;
    lastWord.reserve(length);

    bool startLine = false;
    bool startWord = false;
    float startOfLine = -1.0f;
    float startOfWord = -1.0f;
    // Whether a character stands on the current line: a break before the first one would never end.
    bool lineHasCharacter = false;

    auto endWord = [&]() {
        multiline.insert(multiline.end(), lastWord.begin(), lastWord.end());
        lastWord.clear();
        startWord = false;
        startOfWord = -1.0f;
    };
    // Both starting edges are forgotten, so the next placed character opens a new word and a new
    // line from its own left edge.
    auto breakLine = [&]() {
        gn_utf8_trim_ws(&lastWord);
        lastWord.push_back(kLineFeed);
        endWord();
        startLine = false;
        startOfLine = -1.0f;
        lineHasCharacter = false;
    };
    // Edges of a character sprite (anchored at its centre) in the parent's units.
    auto left = [this](const Placement& p) { return (p.position.x - p.rect.size.width * 0.5f) * mScaleX; };
    auto right = [this](const Placement& p) { return (p.position.x + p.rect.size.width * 0.5f) * mScaleX; };

    // Units without a sprite (line breaks, characters without glyphs) take no room but stay in the text.
    size_t next = 0;
    // Copies the units from next up to end, so that nothing is lost between two placed characters.
    // A line feed in the text restarts the measuring, and a space without a glyph still ends a
    // word.
    auto passUnitsWithoutSprite = [&](size_t end) {
        for (; next < end; ++next) {
            const unsigned short unit = mString[next];
            if (unit == kLineFeed) {
                breakLine();
            } else {
                lastWord.push_back(unit);
                if (isspace_unicode(unit)) {
                    endWord();
                }
            }
        }
    };

    size_t tag = 0;
    while (tag < layout.placements.size()) {
        const Placement& placement = layout.placements[tag];
        if (!placement.placed) {
            ++tag;
            continue;
        }
        passUnitsWithoutSprite(tag);
        const unsigned short character = mString[tag];
        if (!startWord) {
            startOfWord = left(placement);
            startWord = true;
        }
        if (!startLine) {
            startOfLine = startOfWord;
            startLine = true;
        }

        // A space is not tested against the width, so spaces may run past it; they are trimmed if
        // a break follows.
        if (isspace_unicode(character)) {
            lastWord.push_back(character);
            endWord();
            next = ++tag;
            continue;
        }
        if (right(placement) - startOfLine > mWidth && lineHasCharacter) {
            if (!mLineBreakWithoutSpaces) {
                // The word moves to the next line; the spaces before the break go.
                lastWord.push_back(character);
                // When only spaces come before the word they are dropped and no break is added, so
                // the text does not open with an empty line.
                if (gn_utf8_find_last_not_char(multiline, ' ') != -1) {
                    gn_utf8_trim_ws(&multiline);
                } else {
                    multiline.clear();
                }
                if (!multiline.empty()) {
                    multiline.push_back(kLineFeed);
                }
                // startWord stays true, so the next character takes the line's start from the
                // beginning of the word just moved. lineHasCharacter stays true too, as that word
                // already stands on the new line.
                startLine = false;
                startOfLine = -1.0f;
                next = ++tag;
            } else {
                // The same character again, now at the start of a line.
                breakLine();
            }
            continue;
        }
        lastWord.push_back(character);
        lineHasCharacter = true;
        next = ++tag;
    }
    // Takes in what follows the last placed character; without a font there are no placements and
    // this copies the whole text.
    passUnitsWithoutSprite(length);

    multiline.insert(multiline.end(), lastWord.begin(), lastWord.end());
    multiline.push_back(0);
    return multiline;
}

// lineStart counts the units of earlier lines without their line feeds and lineNumber counts those
// feeds, so their sum is the index of a line's first unit. In "ab\ncd" the second line has 2 + 1 =
// 3, the index of c, and its last unit is 2 + 2 - 1 + 1 = 4. The loop runs on to the final 0 to
// close the last line.
void GNLabelBMFont::alignLines(Layout& layout) const {
    const int length = gn_wcslen(mString.data());
    const float labelWidth = layout.contentSize.width;
    auto placed = [&](int index) {
        return index >= 0 && static_cast<size_t>(index) < layout.placements.size() &&
               layout.placements[static_cast<size_t>(index)].placed;
    };
    int lineStart = 0;
    int lineNumber = 0;
    int lineLength = 0;
    for (int k = 0; k <= length; ++k) {
        const unsigned short unit = mString[static_cast<size_t>(k)];
        if (unit != kLineFeed && unit != 0) {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        const int lastIndex = lineStart + lineLength - 1 + lineNumber;
        // Without a sprite for the line's last character the line is kept and measured with the next.
        if (!placed(lastIndex)) {
            continue;
        }
        const Placement& lastChar = layout.placements[static_cast<size_t>(lastIndex)];
        // Lines are aligned within the width of the laid-out text, not within mWidth. A line of 60
        // in a label of 100 moves by 20 when centred and by 40 when set to the right.
        const float lineWidth = lastChar.position.x + lastChar.rect.size.width / 2.0f;
        float shift = 0.0f;
        if (mAlignment == kGNTextAlignmentCenter) {
            shift = labelWidth / 2.0f - lineWidth / 2.0f;
        } else if (mAlignment == kGNTextAlignmentRight) {
            shift = labelWidth - lineWidth;
        }
        if (shift != 0.0f) {
            for (int n = 0; n < lineLength; ++n) {
                if (placed(lineStart + n + lineNumber)) {
                    layout.placements[static_cast<size_t>(lineStart + n + lineNumber)].position.x += shift;
                }
            }
        }
        lineStart += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
}

void GNLabelBMFont::setAlignment(GNTextAlignment alignment) {
    mAlignment = alignment;
    updateLabel();
}

void GNLabelBMFont::setWidth(float width) {
    mWidth = width;
    updateLabel();
}

void GNLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    mLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

// The base call goes first because wrappedUnits multiplies the edges by mScaleX: a larger scale
// makes the same text reach the width sooner.
void GNLabelBMFont::setScale(float scale) {
    GNSpriteBatchNode::setScale(scale);
    updateLabel();
}

void GNLabelBMFont::setScaleX(float scaleX) {
    GNSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void GNLabelBMFont::setScaleY(float scaleY) {
    GNSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void GNLabelBMFont::setAnchorPoint(const GNPoint& point) {
    if (!point.equals(mAnchorPoint)) {
        GNSpriteBatchNode::setAnchorPoint(point);
        updateLabel();
    }
}

// Both the description and its image are fetched before a member changes, so a failure leaves the
// old font whole. A null name or the current name does nothing.
void GNLabelBMFont::setFntFile(const char* fntFile) {
    if (!fntFile || mFntFile == fntFile) {
        return;
    }
    GNBMFontConfiguration* configuration = FNTConfigLoadFile(fntFile);
    GNTexture2D* texture =
        configuration ? GNTextureCache::sharedTextureCache()->addImage(configuration->mAtlasName.c_str()) : nullptr;
    if (!gnCheck(texture != nullptr, "GNLabelBMFont: Impossible to create font. Please check file")) {
        return;
    }
    mFntFile = fntFile;
    mConfiguration = configuration;
    // The texture is swapped before the layout, because applyLayout gives new sprites whatever
    // getTexture returns.
    setTexture(texture);
    createFontChars();
}

void GNLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    mIsOpacityModifyRGB = isOpacityModifyRGB;
    // Children that do not implement GNRGBAProtocol are passed over. Character sprites made later
    // take the stored flag.
    forEachChild(mChildren, [isOpacityModifyRGB](GNNode* child) {
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(isOpacityModifyRGB);
        }
    });
}

void GNLabelBMFont::setOpacity(uint8_t opacity) {
    mDisplayedOpacity = mRealOpacity = opacity;
    if (mCascadeOpacityEnabled) {
        uint8_t parentOpacity = 255;
        // Without a parent the cast gives null and the label counts as being under full opacity.
        auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void GNLabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Works from the label's own opacity and not from the last displayed one, so repeated calls do
    // not fade it further. Half opacity under a half opaque parent shows at about a quarter.
    mDisplayedOpacity = gnMultiplyChannel(mRealOpacity, parentOpacity);
    forEachChild(mChildren, [this](GNNode* child) {
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            rgba->updateDisplayedOpacity(mDisplayedOpacity);
        }
    });
}

// With the cascade flag off, the label's own values change but the children keep the colour they
// have.
void GNLabelBMFont::setColor(const gnColor3B& color) {
    mDisplayedColor = mRealColor = color;
    if (mCascadeColorEnabled) {
        gnColor3B parentColor = gnWHITE;
        auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
        if (parent && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void GNLabelBMFont::updateDisplayedColor(const gnColor3B& parentColor) {
    mDisplayedColor.r = gnMultiplyChannel(mRealColor.r, parentColor.r);
    mDisplayedColor.g = gnMultiplyChannel(mRealColor.g, parentColor.g);
    mDisplayedColor.b = gnMultiplyChannel(mRealColor.b, parentColor.b);
    // Children receive the combined colour as their parent colour, so the tint carries on down the
    // tree.
    forEachChild(mChildren, [this](GNNode* child) {
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            rgba->updateDisplayedColor(mDisplayedColor);
        }
    });
}

} // namespace gannet
