/*
 * Turns typed bytes from the dispatcher into edits of mInputText and keeps the label showing the
 * result. insertText and deleteBackward work out the change, offer it to the delegate, and then
 * normally go through setString, which stores the text, chooses what the label displays and
 * recounts the characters. What the label holds can therefore differ from the typed text: it may
 * be bullets or the placeholder. attachWithIME and detachWithIME go to the dispatcher first, which
 * calls back canAttachWithIME or canDetachWithIME before the view's keyboard changes.
 */
#include "gannet/text_input/GNTextFieldTTF.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNEGLView.h"

namespace gannet {

namespace {

const char* const kBullet = "\xE2\x80\xA2";

bool isContinuationByte(char byte) {
    // UTF-8 bytes after the first of a character have the top bits 10: in the two bytes C3 A9, C3
    // starts the character and A9 masks to 80, so the pair counts as one.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Characters counted as the bytes that start one: malformed text still gets a count.
int characterCount(const std::string& text) {
    int count = 0;
    for (char byte : text) {
        if (!isContinuationByte(byte)) {
            ++count;
        }
    }
    return count;
}

void setKeyboardOpen(bool open) {
    if (GNEGLView* view = GNDirector::sharedDirector()->getOpenGLView()) {
        view->setIMEKeyboardState(open);
    }
}

} // namespace

GNTextFieldTTF::GNTextFieldTTF() = default;

GNTextFieldTTF::~GNTextFieldTTF() = default;

GNTextFieldTTF* GNTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const GNSize& dimensions,
                                                         GNTextAlignment alignment, const char* fontName,
                                                         float fontSize) {
    GNTextFieldTTF* field = gnCreateAutoreleased<GNTextFieldTTF>([&](GNTextFieldTTF* made) {
        return made->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize);
    });
    if (field && placeholder) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

GNTextFieldTTF* GNTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize) {
    GNTextFieldTTF* field = gnCreateAutoreleased<GNTextFieldTTF>(
        [&](GNTextFieldTTF* made) { return made->initWithString("", fontName, fontSize); });
    if (field && placeholder) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

bool GNTextFieldTTF::initWithPlaceHolder(const char* placeholder, const GNSize& dimensions,
                                         GNTextAlignment alignment, const char* fontName, float fontSize) {
    if (placeholder) {
        mPlaceHolder = placeholder;
    }
    // The label's initialiser hands its text to setString: the placeholder is shown, not typed.
    const std::string shown = mPlaceHolder;
    if (!GNLabelTTF::initWithString(shown.c_str(), fontName, fontSize, dimensions, alignment,
                                    kGNVerticalTextAlignmentTop)) {
        return false;
    }
    // The label's initialiser has left the placeholder in mInputText through the override; without
    // this reset it would count as typed text and getString would return it.
    setString(nullptr);
    return true;
}

bool GNTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize) {
    if (placeholder) {
        mPlaceHolder = placeholder;
    }
    const std::string shown = mPlaceHolder;
    if (!GNLabelTTF::initWithString(shown.c_str(), fontName, fontSize)) {
        return false;
    }
    setString(nullptr);
    return true;
}

bool GNTextFieldTTF::attachWithIME() {
    const bool attached = GNIMEDelegate::attachWithIME();
    // A field displaced by this one hears only didDetachWithIME, not detachWithIME, so the
    // keyboard is not closed in between.
    if (attached) {
        setKeyboardOpen(true);
    }
    return attached;
}

bool GNTextFieldTTF::detachWithIME() {
    const bool detached = GNIMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardOpen(false);
    }
    return detached;
}

bool GNTextFieldTTF::canAttachWithIME() {
    // The delegate's true is a veto, hence the negation; a field without a delegate agrees, where
    // the base class refuses.
    return mDelegate ? !mDelegate->onTextFieldAttachWithIME(this) : true;
}

bool GNTextFieldTTF::canDetachWithIME() {
    return mDelegate ? !mDelegate->onTextFieldDetachWithIME(this) : true;
}

void GNTextFieldTTF::insertText(const char* text, int length) {
    if (!text || length <= 0) {
        return;
    }
    std::string inserted(text, static_cast<size_t>(length));
    const int insertedCount = characterCount(inserted);
    // With a limit of 30 and 30 characters typed, one more makes 31 and is dropped, while a paste
    // of 5 is let through and gives 35.
    if (mCharCount + insertedCount > mMaxLength) {
        // A line feed also counts as one character, so it is handled here before the rule below
        // would drop it.
        if (inserted == "\n") {
            detachWithIME();
            return;
        }
        // One character too many is dropped; a longer insertion (a paste) still goes in.
        if (insertedCount == 1) {
            return;
        }
    }

    const size_t lineFeed = inserted.find('\n');
    if (lineFeed != std::string::npos) {
        // Text after the line feed is discarded: "ab", a line feed and "cd" insert "ab", and then
        // the line feed is acted on.
        inserted.erase(lineFeed);
    }
    if (!inserted.empty()) {
        if (mDelegate &&
            mDelegate->onTextFieldInsertText(this, inserted.c_str(), static_cast<int>(inserted.size()))) {
            // The veto ends the whole call, so a line feed that followed the text does not close
            // the keyboard either.
            return;
        }
        mCharCount += characterCount(inserted);
        setString((mInputText + inserted).c_str());
    }
    if (lineFeed == std::string::npos) {
        return;
    }
    // Return closes the keyboard unless the delegate keeps it.
    if (mDelegate && mDelegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void GNTextFieldTTF::deleteBackward() {
    const size_t length = mInputText.size();
    if (length == 0) {
        return;
    }
    // The last character's bytes; text made only of continuation bytes (malformed) is deleted whole, so
    // the deleted bytes never start before the text.
    size_t deleted = 1;
    // Steps back from the end to the byte that starts the character: for 61 C3 A9 it passes A9,
    // stops at C3 and deletes 2 bytes, leaving 61.
    while (deleted < length && isContinuationByte(mInputText[length - deleted])) {
        ++deleted;
    }
    // The pointer is the tail of mInputText itself, so the delegate is asked before the text
    // changes.
    if (mDelegate && mDelegate->onTextFieldDeleteBackward(this, mInputText.c_str() + length - deleted,
                                                          static_cast<int>(deleted))) {
        return;
    }
    if (length > deleted) {
        setString(mInputText.substr(0, length - deleted).c_str());
        return;
    }
    mInputText.clear();
    mCharCount = 0;
    GNLabelTTF::setString(mPlaceHolder.c_str());
}

const char* GNTextFieldTTF::getContentText() {
    return mInputText.c_str();
}

void GNTextFieldTTF::setString(const char* text) {
    mInputText = text ? text : "";
    std::string displayText;
    if (mSecureTextEntry) {
        displayText.reserve(mInputText.size() * 3);
        for (size_t i = 0; i < mInputText.size(); ++i) {
            displayText += kBullet;
        }
    } else {
        displayText = mInputText;
    }
    GNLabelTTF::setString(mInputText.empty() ? mPlaceHolder.c_str() : displayText.c_str());
    mCharCount = characterCount(mInputText);
}

const char* GNTextFieldTTF::getString() const {
    return mInputText.c_str();
}

void GNTextFieldTTF::setPlaceHolder(const char* text) {
    mPlaceHolder = text ? text : "";
    if (mInputText.empty()) {
        GNLabelTTF::setString(mPlaceHolder.c_str());
    }
}

void GNTextFieldTTF::setSecureTextEntry(bool value) {
    if (mSecureTextEntry != value) {
        mSecureTextEntry = value;
        // A copy, because setString assigns to mInputText from its argument.
        const std::string text = mInputText;
        setString(text.c_str());
    }
}

void GNTextFieldTTF::draw() {
    if (mDelegate && mDelegate->onDraw(this)) {
        return;
    }
    if (!mInputText.empty()) {
        GNLabelTTF::draw();
        return;
    }
    // Held by value and put back after drawing, so getColor and text typed later keep the field's
    // own colour.
    const gnColor3B color = getColor();
    setColor(mColorSpaceHolder);
    GNLabelTTF::draw();
    setColor(color);
}

} // namespace gannet
