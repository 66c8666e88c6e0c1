#pragma once

// Collects the named text parameters of the next script popup or subtitle and turns a text key into the
// finished text: the player's name and rank join the parameters, the key's translation gets every
// "{name}" replaced, and the table is emptied so that nothing carries over. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/core/GNSingleton.h"
#include "src/menus/ScriptPopup.h"

#include <map>
#include <string>

namespace kestrelmoor {

class Subtitle;

class PopupManager : public mvutil::GNSingleton<PopupManager>, public gannet::GNObject {
public:
    void clearTextParameters() { mParameters.clear(); }
    // A name already in the table keeps its first value.
    void addTextParameter(const std::string& name, const std::string& value);
    // "PLAYERNAME" and "PLAYERRANK", unless the script set them first.
    void addPlayerTextParameters();
    // The finished text of the key; empties the table.
    std::string buildText(const std::string& key);

    // The popup of the key's finished text with the script's two button handlers and callback names. Not
    // opened: the caller opens it.
    ScriptPopup* showScriptPopup(const std::string& key, Popup::Action confirm, Popup::Action cancel,
                                 const std::string& confirmCallbackName, const std::string& cancelCallbackName);
    Subtitle* createSubtitle(const std::string& key, int style);

    const std::map<std::string, std::string>& getTextParameters() const { return mParameters; }

private:
    std::map<std::string, std::string> mParameters;
};

} // namespace kestrelmoor
