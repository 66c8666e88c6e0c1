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
constexpr unsigned short kNoPreviousCharacter = 0xFFFF;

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

float letterLeft(GNSprite* sprite, float scaleX) {
    return sprite->getPosition().x * scaleX -
           sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
}

float letterRight(GNSprite* sprite, float scaleX) {
    return sprite->getPosition().x * scaleX +
           sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
}

} // namespace

GNLabelBMFont::GNLabelBMFont() = default;

GNLabelBMFont::~GNLabelBMFont() = default;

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
        auto* empty = new GNTexture2D();
        texture = empty;
        empty->release();
    }

    const char* text = str ? str : "";
    if (!GNSpriteBatchNode::initWithTexture(texture, static_cast<uint32_t>(std::strlen(text)))) {
        return false;
    }

    mWidth = width;
    mAlignment = alignment;
    mDisplayedOpacity = mRealOpacity = 255;
    mDisplayedColor = mRealColor = gnWHITE;
    mCascadeOpacityEnabled = true;
    mCascadeColorEnabled = true;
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

void GNLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    const char* text = newString ? newString : "";
    if (needUpdateLabel) {
        mInitialStringUTF8 = text;
    }
    std::unique_ptr<unsigned short[]> units = gn_utf8_to_utf16(text);
    if (!units) {
        gnLogWarning("gannet: GNLabelBMFont: the text is not UTF-8 and is shown empty");
        const unsigned short empty[1] = {0};
        setString(empty, needUpdateLabel);
        return;
    }
    setString(units.get(), needUpdateLabel);
}

void GNLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel) {
    std::vector<unsigned short> copy = gn_utf16_vec_from_utf16_str(newString);
    copy.push_back(0);
    (needUpdateLabel ? mInitialString : mString) = std::move(copy);

    forEachChild(mChildren, [](GNNode* child) { child->setVisible(false); });
    createFontChars();
    if (needUpdateLabel) {
        updateLabel();
    }
}

const char* GNLabelBMFont::getString() const {
    return mInitialStringUTF8.c_str();
}

GNSprite* GNLabelBMFont::spriteForTag(int tag) const {
    if (tag < 0 || static_cast<size_t>(tag) >= mSpritesByTag.size()) {
        return nullptr;
    }
    GNSprite* sprite = mSpritesByTag[static_cast<size_t>(tag)];
    return sprite && sprite->getParent() == this ? sprite : nullptr;
}

int GNLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) const {
    if (!mConfiguration) {
        return 0;
    }
    const uint32_t key = (static_cast<uint32_t>(first) << 16) | (second & 0xFFFFu);
    return mConfiguration->kerningAmount(key);
}

void GNLabelBMFont::createFontChars() {
    const int length = gn_wcslen(mString.data());
    // A label made without a font has nothing to lay out with.
    if (length == 0 || !mConfiguration) {
        setContentSize(GNSize(0, 0));
        return;
    }
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const int commonHeight = mConfiguration->mCommonHeight;
    GNTexture2D* texture = getTexture();

    int lines = 1;
    for (int i = 0; i + 1 < length; ++i) {
        if (mString[static_cast<size_t>(i)] == kLineFeed) {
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
        const unsigned short c = mString[static_cast<size_t>(i)];
        if (c == kLineFeed) {
            nextX = 0;
            nextY -= commonHeight;
            continue;
        }
        // The glyph records and the character set hold the same ids.
        const gnBMFontDef* fontDef = mConfiguration->fontDefinition(c);
        if (!fontDef) {
            gnLogWarning("gannet::GNLabelBMFont: Attempted to use character not defined in this bitmap: %d",
                         static_cast<int>(c));
            continue;
        }
        const int kerning = kerningAmountForFirst(previous, c);

        GNRect rect(fontDef->rect.origin.x / scale + mImageOffset.x, fontDef->rect.origin.y / scale + mImageOffset.y,
                    fontDef->rect.size.width / scale, fontDef->rect.size.height / scale);

        GNSprite* fontChar = spriteForTag(i);
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            fontChar = new GNSprite();
            fontChar->initWithTexture(texture, rect);
            addChild(fontChar, i, i);
            if (static_cast<size_t>(i) >= mSpritesByTag.size()) {
                mSpritesByTag.resize(static_cast<size_t>(i) + 1);
            }
            mSpritesByTag[static_cast<size_t>(i)] = fontChar;
            fontChar->release();
            // The colour goes first: opacity may change it when it modifies the colour.
            fontChar->setOpacityModifyRGB(mIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(mDisplayedColor);
            fontChar->updateDisplayedOpacity(mDisplayedOpacity);
        }
        fontChar->setTextureRect(rect, false, rect.size);

        const int yOffset = commonHeight - fontDef->yOffset;
        const GNPoint position(
            (static_cast<float>(kerning + nextX + fontDef->xOffset) + fontDef->rect.size.width * 0.5f) / scale,
            (static_cast<float>(nextY + yOffset) - rect.size.height * 0.5f * scale) / scale);
        fontChar->setPosition(position);

        nextX += fontDef->xAdvance + kerning;
        previous = c;
        longestLine = std::max(longestLine, nextX);
        lastPlaced = fontDef;
    }

    float width = static_cast<float>(longestLine);
    if (lastPlaced && static_cast<float>(lastPlaced->xAdvance) < lastPlaced->rect.size.width) {
        width = static_cast<float>(longestLine) + lastPlaced->rect.size.width - lastPlaced->xAdvance;
    }
    setContentSize(GNSize(width / scale, static_cast<float>(totalHeight) / scale));
}

void GNLabelBMFont::updateLabel() {
    setString(mInitialString.data(), false);
    if (mWidth > 0) {
        wrapString();
    }
    if (mAlignment != kGNTextAlignmentLeft) {
        alignLines();
    }
}

void GNLabelBMFont::wrapString() {
    const std::vector<unsigned short> whole = gn_utf16_vec_from_utf16_str(mString.data());
    const size_t length = whole.size();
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
    auto breakLine = [&]() {
        gn_utf8_trim_ws(&lastWord);
        lastWord.push_back(kLineFeed);
        endWord();
        startLine = false;
        startOfLine = -1.0f;
        lineHasCharacter = false;
    };
    // A sprite's tag is its unit's index. Units before it without a visible sprite are line breaks and
    // characters without glyphs: they take no room but stay in the text.
    size_t next = 0;
    auto passUnitsWithoutSprite = [&](size_t end) {
        for (; next < end; ++next) {
            const unsigned short unit = whole[next];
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

    int skip = 0;
    const uint32_t childCount = mChildren ? mChildren->count() : 0;
    const int highestTag = static_cast<int>(mSpritesByTag.size()) - 1;
    for (uint32_t j = 0; j < childCount; ++j) {
        GNSprite* characterSprite = nullptr;
        int justSkipped = 0;
        const int firstTag = static_cast<int>(j) + skip;
        while (!(characterSprite = spriteForTag(firstTag + justSkipped)) && firstTag + justSkipped < highestTag) {
            ++justSkipped;
        }
        if (!characterSprite) {
            break;
        }
        skip += justSkipped;
        if (!characterSprite->isVisible()) {
            continue;
        }
        const auto tag = static_cast<size_t>(firstTag + justSkipped);
        if (tag >= length) {
            break;
        }
        passUnitsWithoutSprite(tag);
        const unsigned short character = whole[tag];

        if (!startWord) {
            startOfWord = letterLeft(characterSprite, mScaleX);
            startWord = true;
        }
        if (!startLine) {
            startOfLine = startOfWord;
            startLine = true;
        }

        if (isspace_unicode(character)) {
            lastWord.push_back(character);
            endWord();
            next = tag + 1;
            continue;
        }

        if (letterRight(characterSprite, mScaleX) - startOfLine > mWidth && lineHasCharacter) {
            if (!mLineBreakWithoutSpaces) {
                // The word moves to the next line; the spaces before the break go.
                lastWord.push_back(character);
                if (gn_utf8_find_last_not_char(multiline, ' ') != -1) {
                    gn_utf8_trim_ws(&multiline);
                } else {
                    multiline.clear();
                }
                if (!multiline.empty()) {
                    multiline.push_back(kLineFeed);
                }
                startLine = false;
                startOfLine = -1.0f;
                next = tag + 1;
            } else {
                breakLine();
                // The same sprite again, now at the start of a line.
                --j;
            }
            continue;
        }
        lastWord.push_back(character);
        lineHasCharacter = true;
        next = tag + 1;
    }
    passUnitsWithoutSprite(length);

    multiline.insert(multiline.end(), lastWord.begin(), lastWord.end());
    multiline.push_back(0);
    setString(multiline.data(), false);
}

void GNLabelBMFont::alignLines() {
    const int length = gn_wcslen(mString.data());
    const float labelWidth = getContentSize().width;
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
        GNSprite* lastChar = spriteForTag(lineStart + lineLength - 1 + lineNumber);
        // Without the line's last sprite the line is kept and measured with the next.
        if (!lastChar) {
            continue;
        }
        const float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
        float shift = 0.0f;
        if (mAlignment == kGNTextAlignmentCenter) {
            shift = labelWidth / 2.0f - lineWidth / 2.0f;
        } else if (mAlignment == kGNTextAlignmentRight) {
            shift = labelWidth - lineWidth;
        }
        if (shift != 0.0f) {
            for (int n = 0; n < lineLength; ++n) {
                if (GNSprite* characterSprite = spriteForTag(lineStart + n + lineNumber)) {
                    const GNPoint& position = characterSprite->getPosition();
                    characterSprite->setPosition(GNPoint(position.x + shift, position.y));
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
    setTexture(texture);
    createFontChars();
}

void GNLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    mIsOpacityModifyRGB = isOpacityModifyRGB;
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
        auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void GNLabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity) {
    mDisplayedOpacity = gnMultiplyChannel(mRealOpacity, parentOpacity);
    forEachChild(mChildren, [this](GNNode* child) {
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            rgba->updateDisplayedOpacity(mDisplayedOpacity);
        }
    });
}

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
    forEachChild(mChildren, [this](GNNode* child) {
        if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(child)) {
            rgba->updateDisplayedColor(mDisplayedColor);
        }
    });
}

} // namespace gannet
