#pragma once

// A system-font label that takes typed text through the input-method dispatcher: a placeholder in its own
// colour while empty, a character limit, optional bullets in place of the text, and an optional delegate
// that may veto each step. Main thread only.

#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/text_input/GNIMEDelegate.h"

#include <string>

namespace gannet {

class GNTextFieldTTF;

// Each operation returns true to veto the text field's own handling.
class GNTextFieldDelegate {
public:
    virtual ~GNTextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(GNTextFieldTTF* sender) { return (void)sender, false; }
    virtual bool onTextFieldDetachWithIME(GNTextFieldTTF* sender) { return (void)sender, false; }
    virtual bool onTextFieldInsertText(GNTextFieldTTF* sender, const char* text, int length) {
        return (void)sender, (void)text, (void)length, false;
    }
    // The bytes of the character about to be deleted.
    virtual bool onTextFieldDeleteBackward(GNTextFieldTTF* sender, const char* deletedText, int length) {
        return (void)sender, (void)deletedText, (void)length, false;
    }
    virtual bool onDraw(GNTextFieldTTF* sender) { return (void)sender, false; }
};

class GNTextFieldTTF : public GNLabelTTF, public GNIMEDelegate {
public:
    GNTextFieldTTF();
    ~GNTextFieldTTF() override;

    // Autoreleased; null when the initialisation fails.
    static GNTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const GNSize& dimensions,
                                                    GNTextAlignment alignment, const char* fontName,
                                                    float fontSize);
    static GNTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // A non-null placeholder replaces the stored one, which the field shows.
    bool initWithPlaceHolder(const char* placeholder, const GNSize& dimensions, GNTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // Open or close the view's keyboard once the dispatcher agrees.
    bool attachWithIME() override;
    bool detachWithIME() override;

    GNTextFieldDelegate* getDelegate() const { return mDelegate; }
    // Not retained.
    void setDelegate(GNTextFieldDelegate* delegate) { mDelegate = delegate; }
    int getCharCount() const { return mCharCount; }
    const gnColor3B& getColorSpaceHolder() const { return mColorSpaceHolder; }
    void setColorSpaceHolder(const gnColor3B& color) { mColorSpaceHolder = color; }
    // Null is the empty placeholder.
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return mPlaceHolder.c_str(); }
    void setSecureTextEntry(bool value);
    bool isSecureTextEntry() const { return mSecureTextEntry; }
    void setMaxLength(int maxLength) { mMaxLength = maxLength; }
    int getMaxLength() const { return mMaxLength; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    const char* getContentText() override;

    // The typed text (null clears it); the label shows it, bullets for it, or the placeholder.
    void setString(const char* text) override;
    const char* getString() const override;
    void draw() override;

protected:
    GNTextFieldDelegate* mDelegate = nullptr;
    // UTF-8 characters of the typed text.
    int mCharCount = 0;
    std::string mInputText;
    std::string mPlaceHolder;
    gnColor3B mColorSpaceHolder = {127, 127, 127};
    int mMaxLength = 30;
    bool mSecureTextEntry = false;
};

} // namespace gannet
