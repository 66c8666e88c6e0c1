#include "src/menus/ScriptPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

ScriptPopup* ScriptPopup::create(const std::string& text, Action confirm, Action cancel, void* data,
                                 const std::string& firstText, const std::string& secondText) {
    return gannet::gnCreateAutoreleased<ScriptPopup>([&](ScriptPopup* popup) {
        popup->mData = data;
        popup->mFirstText = firstText;
        popup->mSecondText = secondText;
        return popup->initWithText(text, std::move(confirm), std::move(cancel));
    });
}

bool ScriptPopup::initWithText(const std::string& text, Action confirm, Action cancel) {
    mText = text;
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(0),
                                                           static_cast<float>(getFontSize(0)));
    if (!initWithContent(label)) {
        return false;
    }
    addConfirmButton(std::move(confirm));
    if (cancel) {
        addCancelButton(std::move(cancel));
    }
    return true;
}

} // namespace kestrelmoor
