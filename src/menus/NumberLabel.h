#pragma once

// A whole number drawn with a bitmap digit sheet, in groups of three digits with the localised thousands
// separator, optionally after a fixed prefix drawn from the same sheet (hidden while the number is 0 or
// less). Negative numbers draw as 0: the sheets have no minus glyph. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/label_nodes/GNLabelAtlas.h"

#include <string>
#include <vector>

namespace kestrelmoor {

class NumberLabel : public gannet::GNNodeRGBA {
public:
    // Shows 0; null when the node cannot be initialised. A sheet the label does not know gives zero-sized
    // cells. Autoreleased.
    static NumberLabel* create(const char* sheetName, const char* prefix);

    void setNumber(int number);
    // False, without a rebuild, when the number is already shown.
    bool changeNumber(int number);
    int getNumber() const { return mValue; }

    // Passed to every digit label and the prefix.
    void setColor(const gannet::gnColor3B& color) override;
    void setOpacity(uint8_t opacity) override;
    // Those of the last digit label; white and 255 without one.
    const gannet::gnColor3B& getColor() const override;
    uint8_t getOpacity() const override;

    // For tests and layout: the pooled labels, right to left, and the prefix (null without one).
    const std::vector<gannet::GNRetained<gannet::GNLabelAtlas>>& getLabelPool() const { return mLabelPool; }
    gannet::GNLabelAtlas* getPrefixLabel() const { return mPrefixLabel.get(); }
    gannet::GNNode* getDigitContainer() const { return mDigitContainer.get(); }

private:
    bool initWithSheet(const char* sheetName, const char* prefix);
    void rebuild();
    // A new label of the sheet holding the text, laid out in points.
    gannet::GNLabelAtlas* makeLabel(const char* text) const;
    // Sets the text and returns the label's width in points.
    float write(gannet::GNLabelAtlas* label, const char* text) const;
    gannet::GNLabelAtlas* poolLabel(size_t index);
    void separatorGlyphs();

    gannet::GNRetained<gannet::GNNode> mDigitContainer;
    std::vector<gannet::GNRetained<gannet::GNLabelAtlas>> mLabelPool;
    gannet::GNRetained<gannet::GNLabelAtlas> mPrefixLabel;
    int mValue = 0;
    int mTargetValue = 0;
    std::string mSheetName;
    int mCellWidth = 0;
    int mCellHeight = 0;
    std::string mSeparator;
};

} // namespace kestrelmoor
