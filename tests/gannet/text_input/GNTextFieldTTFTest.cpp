/*
 * Drives a text field the way a keyboard would, by sending text and deletes through the shared
 * dispatcher to the field that is attached. Two strings are watched: the typed text, which
 * getString returns, and the text the label shows, which may be the placeholder or bullets
 * instead. A recording delegate vetoes single steps, so the tests can show that a vetoed step
 * leaves the field as it was. The dispatcher is shared between tests, so the fixture detaches any
 * leftover holder first.
 */
#include "gannet/text_input/GNTextFieldTTF.h"

#include "gannet/text_input/GNIMEDispatcher.h"
#include "gannet/textures/TextureFixture.h"
#include "support/FrameStepper.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

const char* const kFont = "DejaVu Sans";
const std::string kBullet = "\xE2\x80\xA2";

// Vetoes what it is told to and records what it was asked.
class RecordingFieldDelegate : public GNTextFieldDelegate {
public:
    bool onTextFieldInsertText(GNTextFieldTTF*, const char* text, int length) override {
        inserted.emplace_back(text, static_cast<size_t>(length));
        // Returning true means veto. A line break arrives here as an insert of its own and has a
        // separate flag, so a test can block text and Return independently.
        return std::string(text, static_cast<size_t>(length)) == "\n" ? vetoLineFeed : vetoInsert;
    }
    bool onTextFieldDeleteBackward(GNTextFieldTTF*, const char* text, int length) override {
        // Only the pointer is kept, not a copy, because one test compares it with the address of
        // the field's own text.
        deletedText = text;
        deletedLength = length;
        return vetoDelete;
    }
    bool onTextFieldAttachWithIME(GNTextFieldTTF*) override { return vetoAttach; }
    bool onDraw(GNTextFieldTTF*) override {
        ++draws;
        return vetoDraw;
    }

    bool vetoInsert = false;
    bool vetoLineFeed = false;
    bool vetoDelete = false;
    bool vetoAttach = false;
    bool vetoDraw = false;
    std::vector<std::string> inserted;
    const char* deletedText = nullptr;
    int deletedLength = 0;
    int draws = 0;
};

class GNTextFieldTTFTest : public kmtest::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        if (GNIMEDelegate* holder = GNIMEDispatcher::sharedDispatcher()->delegateWithIME()) {
            GNIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(holder);
        }
    }

    // A field holding the keyboard.
    GNTextFieldTTF* attachedField() {
        // The placeholder is visible at first but does not count as typed text.
        GNTextFieldTTF* field = GNTextFieldTTF::textFieldWithPlaceHolder("Name", kFont, 20);
        EXPECT_NE(field, nullptr);
        EXPECT_TRUE(field->attachWithIME());
        return field;
    }
    static bool holdsKeyboard(GNTextFieldTTF* field) {
        return GNIMEDispatcher::sharedDispatcher()->delegateWithIME() == field;
    }
    // What the label shows.
    static std::string shown(GNTextFieldTTF* field) { return field->GNLabelTTF::getString(); }
    static void type(GNTextFieldTTF* field, const std::string& text) {
        // The length passed on is in bytes, so one character of several bytes arrives whole in a
        // single insert.
        GNIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
};

} // namespace

TEST_F(GNTextFieldTTFTest, TypingStopsAtTheLimitButReturnAndPastesStillCount) {
    GNTextFieldTTF* field = attachedField();
    EXPECT_EQ(field->getMaxLength(), 30);
    for (int i = 0; i < 30; ++i) {
        type(field, "a");
    }
    EXPECT_EQ(field->getCharCount(), 30);
    // At the limit of 30 a single character is ignored, but a longer insert is taken whole: 30 + 2
    // gives 32. The limit is therefore no upper bound on getCharCount.
    type(field, "b");
    EXPECT_EQ(field->getCharCount(), 30) << "the 31st character is dropped";
    type(field, "cd");
    EXPECT_EQ(field->getCharCount(), 32) << "a pasted text still goes in";
    EXPECT_EQ(std::string(field->getString()), std::string(30, 'a') + "cd");
    EXPECT_TRUE(holdsKeyboard(field));
    // The field is already past its limit here, yet the line break still gets through to close the
    // keyboard.
    type(field, "\n");
    EXPECT_FALSE(holdsKeyboard(field)) << "Return closes the keyboard";
}

TEST_F(GNTextFieldTTFTest, MultiByteCharactersCountOnceAndDeleteWhole) {
    GNTextFieldTTF* field = attachedField();
    // Three bytes but two characters: one of a single byte and one of two. Deleting must take both
    // bytes of the last, or half a character would stay behind.
    type(field, "h\xC3\xA9");
    EXPECT_EQ(field->getCharCount(), 2);
    GNIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "h");
    EXPECT_EQ(field->getCharCount(), 1);
    GNIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(shown(field), "Name") << "the placeholder is back";
    // Deleting from an empty field is harmless and must not eat into the placeholder.
    GNIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "");

    // Text up to the line break is inserted and the rest is thrown away.
    type(field, "ab\nlost");
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_FALSE(holdsKeyboard(field)) << "the line break closes the keyboard";
}

TEST_F(GNTextFieldTTFTest, DelegateMayVetoEachStep) {
    RecordingFieldDelegate delegate;
    GNTextFieldTTF* field = attachedField();
    field->setDelegate(&delegate);
    EXPECT_EQ(field->getDelegate(), &delegate);

    delegate.vetoInsert = true;
    type(field, "x");
    EXPECT_STREQ(field->getString(), "");
    delegate.vetoInsert = false;
    type(field, "ok");
    delegate.vetoLineFeed = true;
    type(field, "\n");
    EXPECT_TRUE(holdsKeyboard(field)) << "a vetoed line break keeps the keyboard";
    // The delegate is asked about each insert, including those it then vetoes.
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"x", "ok", "\n"}));

    delegate.vetoDelete = true;
    GNIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "ok");
    // The delegate is told which bytes at the end of the text would go. The pointer can still be
    // read after the call because the veto left the text in place.
    EXPECT_EQ(delegate.deletedLength, 1);
    EXPECT_STREQ(delegate.deletedText, "k");

    // The field must let go first, since the attach veto only matters when it asks for the
    // keyboard again.
    ASSERT_TRUE(field->detachWithIME());
    delegate.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());

    delegate.vetoDraw = true;
    field->draw();
    EXPECT_EQ(delegate.draws, 1);
    // The delegate is a local of this test and the field keeps a plain pointer to it, so the link
    // is cut before it disappears.
    field->setDelegate(nullptr);
}

TEST_F(GNTextFieldTTFTest, BackspaceOverMalformedTextStaysInsideIt) {
    RecordingFieldDelegate delegate;
    GNTextFieldTTF* field = attachedField();
    // These are three UTF-8 continuation bytes with no lead byte. A backward search for the start
    // of the character finds none and has to stop at the first byte, so all three are deleted.
    field->setString("\x80\x80\x80");
    field->setDelegate(&delegate);
    GNIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    // Both sides are const char*, so this compares addresses, not characters, and relies on the
    // text keeping its buffer across the delete.
    EXPECT_EQ(delegate.deletedText, field->getString()) << "the deleted bytes start at the text, not before";
    EXPECT_EQ(delegate.deletedLength, 3);
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    field->setDelegate(nullptr);
}

TEST_F(GNTextFieldTTFTest, SecureEntryShowsABulletPerByte) {
    GNTextFieldTTF* field = attachedField();
    type(field, "abc");
    field->setSecureTextEntry(true);
    EXPECT_EQ(shown(field), kBullet + kBullet + kBullet);
    type(field, "\xC3\xA9");
    // Three bytes plus a character of two bytes give five bullets, although only four characters
    // were typed. The stored text is not changed by the masking.
    EXPECT_EQ(shown(field), kBullet + kBullet + kBullet + kBullet + kBullet);
    EXPECT_STREQ(field->getContentText(), "abc\xC3\xA9");
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(field), "abc\xC3\xA9");
}

TEST_F(GNTextFieldTTFTest, PlaceholderIsShownNotTyped) {
    GNTextFieldTTF field;
    ASSERT_TRUE(field.initWithPlaceHolder("Captain", GNSize(200, 30), kGNTextAlignmentLeft, kFont, 20));
    EXPECT_STREQ(field.getString(), "");
    EXPECT_EQ(field.getCharCount(), 0);
    EXPECT_EQ(shown(&field), "Captain");
    EXPECT_STREQ(field.getPlaceHolder(), "Captain");

    field.setPlaceHolder("Admiral");
    EXPECT_EQ(shown(&field), "Admiral");
    field.setString("Nelson");
    // Typed text hides the placeholder, so dropping the placeholder changes nothing on screen
    // until the text is cleared too. Then both are empty and so is the label.
    field.setPlaceHolder(nullptr);
    EXPECT_EQ(shown(&field), "Nelson");
    field.setString(nullptr);
    EXPECT_EQ(shown(&field), "");

    // The placeholder draws in its own colour; the field's colour is kept.
    field.setPlaceHolder("Admiral");
    field.setColor({10, 20, 30});
    field.setColorSpaceHolder({200, 0, 0});
    // Drawing the placeholder uses the other colour for the moment only; getColor must give the
    // field's own colour afterwards.
    field.draw();
    EXPECT_EQ(field.getColor().r, 10);
    EXPECT_EQ(field.getColor().b, 30);

    GNTextFieldTTF* boxed =
        GNTextFieldTTF::textFieldWithPlaceHolder("Port", GNSize(120, 40), kGNTextAlignmentRight, kFont, 20);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getHorizontalAlignment(), kGNTextAlignmentRight);
    EXPECT_EQ(shown(boxed), "Port");
    // The width is that of the box asked for, not of the rendered word.
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 120.0f);
}

TEST_F(GNTextFieldTTFTest, AttachingOpensTheViewsKeyboardAndDetachingClosesIt) {
    kmtest::TestGLView* view = new kmtest::TestGLView(480, 320);
    // The view has to be in place before the field attaches, because attaching opens the keyboard
    // through it.
    GNDirector::sharedDirector()->setOpenGLView(view);
    GNPlatformWindow& window = kmtest::GLTestContext::current();

    GNTextFieldTTF* field = attachedField();
    EXPECT_TRUE(window.isFirstResponder());
    ASSERT_TRUE(field->detachWithIME());
    EXPECT_FALSE(window.isFirstResponder());
    window.pollEvents();

    // The director was given the view's pointer, so it is shut down before the view is deleted.
    kmtest::FrameStepper::shutDownDirector();
    delete view;
}
