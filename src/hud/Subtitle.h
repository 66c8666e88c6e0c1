#pragma once

// The speech-bubble text box: a text on the stretched "PopupComment" frame, or a warning with its icon.
// Holds only what its callers need so far. It lays itself out; when and how long it shows is its users'
// business. Its opacity fades frame, text and icon together. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <string>

namespace kestrelmoor {

class Subtitle : public gannet::GNNodeRGBA {
public:
    static constexpr int kWarningStyle = 5;

    // A width of 0 chooses one: about two frame widths when wide, else the window width. Autoreleased.
    static Subtitle* create(const std::string& text, int style, bool centred, bool wide, float fontSize,
                            float width);
    // Style 5, the text left of a "Warning" icon. Autoreleased.
    static Subtitle* createWarning(const std::string& text, float fontSize, float width);

    // Visible exactly when the text is not empty; the frame keeps its size until relayout.
    void setText(const std::string& text);
    // Fits the frame to the text.
    void relayout();

    int getStyle() const { return mStyle; }
    gannet::GNLabelTTF* getLabel() const { return mLabel; }
    std::string getText() const;

    // Frame, text and icon fade together; a tint changes only the text.
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    uint8_t getDisplayedOpacity() const override { return getOpacity(); }
    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override;
    const gannet::gnColor3B& getDisplayedColor() const override { return getColor(); }

protected:
    bool initWithText(const std::string& text, int style, bool centred, bool wide, float fontSize, float width);
    bool initWarning(const std::string& text, float fontSize, float width);

private:
    // The two halves of the frame, meeting in the middle; false when the frame is missing.
    void addFrameHalves();
    void placeFrameHalves(float width, float height, float scaleX);
    // Centred, a little above the bottom edge of the window.
    void placeNearTheBottom(float width, float height);
    void makeLabel(const std::string& text, float fontSize, float width, gannet::GNTextAlignment alignment);

    gannet::GNRetained<gannet::GNSprite> mIcon;
    gannet::GNRetained<gannet::GNLabelTTF> mLabel;
    gannet::GNSprite* mLeftHalf = nullptr;
    gannet::GNSprite* mRightHalf = nullptr;
    int mStyle = 0;
};

} // namespace kestrelmoor
