/*
 * Script parameters have to be added before showScriptPopup or createSubtitle is called, because
 * both go through buildText, which uses up the shared table. A second text therefore needs its own
 * parameters added again.
 */
#include "src/menus/PopupManager.h"

#include "service/l10n/Language.h"
#include "src/hud/Subtitle.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/Ranks.h"

namespace kestrelmoor {

void PopupManager::addTextParameter(const std::string& name, const std::string& value) {
    // emplace leaves an existing entry alone. That matters because the player's parameters go in
    // last and would otherwise overwrite a "PLAYERNAME" set by the script.
    mParameters.emplace(name, value);
}

void PopupManager::addPlayerTextParameters() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    addTextParameter("PLAYERNAME", profile ? profile->getPlayerName()
                                           : mvutil::Language::getString("T_PLAYERNAME_DEFAULT"));
    // Without a profile the rank falls back to 0; a rank of 3 looks up "T_RANK_3".
    const int rank = profile ? getRankForXp(profile->getXp()) : 0;
    addTextParameter("PLAYERRANK", mvutil::Language::getString("T_RANK_" + std::to_string(rank)));
}

std::string PopupManager::buildText(const std::string& key) {
    addPlayerTextParameters();
    // Copied first, since the member is emptied before the formatting reads the parameters.
    const std::map<std::string, std::string> parameters = mParameters;
    mParameters.clear();
    return mvutil::Language::getFormattedStringWithMap(key, parameters);
}

ScriptPopup* PopupManager::showScriptPopup(const std::string& key, Popup::Action confirm, Popup::Action cancel,
                                           const std::string& confirmCallbackName,
                                           const std::string& cancelCallbackName) {
    return ScriptPopup::create(buildText(key), std::move(confirm), std::move(cancel), confirmCallbackName,
                               cancelCallbackName);
}

Subtitle* PopupManager::createSubtitle(const std::string& key, int style) {
    return Subtitle::create(buildText(key), style, true, true, 9.0f, 0.0f);
}

} // namespace kestrelmoor
