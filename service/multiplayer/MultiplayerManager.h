#pragma once

// Holds only what its callers need so far: the turn-based multiplayer service's manager with its
// delegates, the participants of matches by match id and participant id, and the requests the game makes
// (shown matches, new matches, rematches, turn data, finished matches), which are kept in order until a
// backend answers them. Main thread only.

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

    // Null when no participant is stored under the pair.
    MultiplayerParticipant* getParticipant(const std::string& matchId, const std::string& participantId) const;
    // What a match answer of the platform records; retained, replacing one stored under the same pair.
    void storeParticipant(const std::string& matchId, MultiplayerParticipant* participant);

    void showMatches(const std::string& moduleId = std::string());
    // Asks the module to sign the player in; kept as the request "login <module>" until a backend answers.
    void login(const std::string& moduleId = std::string());
    // The participant of the last successful sign-in, or null; the module id is not used.
    MultiplayerParticipant* getLocalPlayer(const std::string& moduleId = std::string()) const;
    // What a successful sign-in answer records; retained, replacing the one before.
    void setLocalPlayer(MultiplayerParticipant* participant) { mLocalPlayer = participant; }
    // The match the platform reports as waiting to be opened (a notification or a link), or null.
    TurnbasedMatch* getPendingMatch(const std::string& moduleId = std::string()) const;
    void setPendingMatch(TurnbasedMatch* match);
    // Whether the service allows a rematch of the match; no backend here does.
    bool canRematch(const std::string& matchId, const std::string& moduleId = std::string()) const;
    // The answer comes as onRequestResumableMatchesSuccess or onRequestResumableMatchesFailure.
    void requestResumableMatches(const std::string& moduleId = std::string());
    void startTurnbasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                            int32_t gameNumber, const std::string& moduleId = std::string());
    void requestRematch(const std::string& matchId, const std::string& moduleId = std::string());
    // The bytes are copied; the answer comes as onSendTurndataSuccess or onSendTurndataFailure.
    void sendTurnData(const std::string& matchId, const std::string& nextParticipantId, size_t byteCount,
                      const unsigned char* bytes, const std::string& moduleId = std::string());
    // The match's final data and one result per participant; the bytes are copied.
    void finishTurnBasedGame(const std::string& matchId, size_t byteCount, const unsigned char* bytes,
                             const std::vector<MultiplayerParticipantResult*>& results,
                             const std::string& moduleId = std::string());
    // The bytes of the last turn data sent or match finished.
    const std::vector<unsigned char>& getLastSentData() const { return mLastSentData; }
    // The requests made so far, oldest first, as the operation's name and its arguments.
    const std::vector<std::string>& getRequests() const { return mRequests; }

    using AbstractManager::onNativeMessage;
    // The failures that name no match record: start (5) and resume (11) with the cancelled flag ("1"), and
    // a rematch (13) with the match id. Answers that carry matches come with the match records.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::MultiplayerConnector* createDefaultModule(const std::string& moduleId) override;

private:
    std::map<std::pair<std::string, std::string>, gannet::GNRetained<MultiplayerParticipant>> mParticipants;
    gannet::GNRetained<MultiplayerParticipant> mLocalPlayer;
    gannet::GNRetained<TurnbasedMatch> mPendingMatch;
    std::vector<std::string> mRequests;
    std::vector<unsigned char> mLastSentData;
};

} // namespace mvutil
