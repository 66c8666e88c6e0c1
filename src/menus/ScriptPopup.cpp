/*
 * Builds a popup around one wrapped label and gives it a confirm and a cancel button. The callback
 * names are only stored, for the button handlers to read.
 */
#include "src/menus/ScriptPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

namespace {

constexpr float kTextWidth = 220.0f;

} // namespace

ScriptPopup* ScriptPopup::create(const std::string& text, Action confirm, Action cancel,
                                 const std::string& confirmCallbackName, const std::string& cancelCallbackName) {
    // The actions are captured by reference and moved on, so the parameters are spent after the
    // first call of this lambda.
    return gannet::gnCreateAutoreleased<ScriptPopup>([&](ScriptPopup* popup) {
        if (!popup->initWithText(text, std::move(confirm), std::move(cancel))) {
            return false;
        }
        popup->mConfirmCallbackName = confirmCallbackName;
        popup->mCancelCallbackName = cancelCallbackName;
        return true;
    });
}

bool ScriptPopup::initWithText(const std::string& text, Action confirm, Action cancel) {
    mText = text;
    // No height limit: a long text wraps within the width and the frame grows to fit it.
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                   gannet::GNSize(kTextWidth, 0.0f), gannet::kGNTextAlignmentCenter);
    // The label becomes the popup's content before the buttons are added; without a label or frame
    // no button is made.
    if (!label || !initWithContent(label, kSmallFrame)) {
        return false;
    }
    addConfirmButton(std::move(confirm));
    addCancelButton(std::move(cancel));
    return true;
}

} // namespace kestrelmoor
