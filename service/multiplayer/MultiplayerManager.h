#pragma once

// The turn-based multiplayer service: requests go to the connector of a module; a backend's answers come
// back as native messages that become match and participant records and delegate calls. Records stay in
// the manager's maps while it lives. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractManager.h"
#include "service/multiplayer/MultiplayerConnector.h"
#include "service/multiplayer/MultiplayerDelegate.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/MultiplayerParticipantResult.h"
#include "service/multiplayer/TurnbasedMatch.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mvutil {

class MultiplayerManager
    : public mvinternal::AbstractManager<MultiplayerManager, mvinternal::MultiplayerConnector, MultiplayerDelegate> {
public:
    MultiplayerManager();

    void login(const std::string& moduleId = std::string());
    void logout(const std::string& moduleId = std::string());
    // The player of the last successful sign-in, or null; the module id is not used.
    MultiplayerParticipant* getLocalPlayer(const std::string& moduleId = std::string()) const;
    // Lets the player resume a running match; answered as a resumed match or its failure.
    void checkGames(const std::string& moduleId = std::string());
    void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                            int32_t gameNumber, const std::string& moduleId = std::string());
    // The answer comes as onRequestResumableMatchesSuccess or onRequestResumableMatchesFailure.
    void requestResumableMatches(const std::string& moduleId = std::string());
    void leaveTurnBasedGame(const std::string& matchId, const std::string& moduleId = std::string());
    void cancelTurnBasedGame(const std::string& matchId, const std::string& moduleId = std::string());
    // The match's final data and one result per participant.
    void finishTurnBasedGame(const std::string& matchId, size_t dataLength, const unsigned char* data,
                             const std::vector<MultiplayerParticipantResult*>& results,
                             const std::string& moduleId = std::string());
    void sendTurnData(const std::string& matchId, const std::string& participantId, size_t dataLength,
                      const unsigned char* data, const std::string& moduleId = std::string());
    void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag,
                       const std::string& moduleId = std::string());
    // 7 when no backend answers.
    int getParticipantStatus(const std::string& moduleId, const std::string& matchId,
                             const std::string& participantId);
    bool canRematch(const std::string& matchId, const std::string& moduleId = std::string());
    void requestRematch(const std::string& matchId, const std::string& moduleId = std::string());
    // The match the platform reports as waiting to be opened, when the manager has its record; else null.
    TurnbasedMatch* getPendingMatch(const std::string& moduleId = std::string());

    // The newest record of the match's participant, or null.
    MultiplayerParticipant* getParticipant(const std::string& matchId, const std::string& participantId) const;
    // The first record made for the player, or null.
    MultiplayerParticipant* getPlayer(const std::string& playerId) const;
    // The record of the match, or null.
    TurnbasedMatch* getMatch(const std::string& matchId) const;

    // Codes 0 to 26; the data block is copied where a record keeps it.
    bool onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
                         uint64_t dataLength, unsigned char* data) override;
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

    // The largest avatar image decoded, in bytes and pixels per side.
    static constexpr uint64_t kMaxAvatarBytes = 1u << 20;
    static constexpr int kMaxAvatarSide = 512;

protected:
    mvinternal::MultiplayerConnector* createDefaultModule(const std::string& moduleId) override;

private:
    void storeMatch(const std::string& moduleId, const std::vector<std::string>& arguments, uint64_t dataLength,
                    const unsigned char* data);
    void storeParticipant(const std::string& moduleId, const std::vector<std::string>& arguments);
    void attachAvatar(const std::vector<std::string>& arguments, uint64_t dataLength, const unsigned char* data);
    void answerLogin(const std::string& moduleId, const std::string& playerId);
    // A success naming a known match goes to success, else to failure with the match id.
    template <class Success, class Failure>
    void answerMatch(const std::string& moduleId, const std::string& matchId, Success success, Failure failure);

    std::map<std::string, gannet::GNRetained<TurnbasedMatch>> mMatches;
    std::map<std::string, gannet::GNRetained<MultiplayerParticipant>> mPlayers;
    // Keyed on the pair so that "m1" + "2x" and "m12" + "x" stay apart; holds every record the player map
    // did not take.
    std::map<std::pair<std::string, std::string>, gannet::GNRetained<MultiplayerParticipant>> mParticipantKeys;
    gannet::GNRetained<MultiplayerParticipant> mLocalPlayer;
};

} // namespace mvutil
