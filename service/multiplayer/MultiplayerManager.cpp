#include "service/multiplayer/MultiplayerManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"

namespace mvutil {

MultiplayerManager::MultiplayerManager() : AbstractManager("MultiplayerManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void MultiplayerManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                         const std::vector<std::string>& arguments) {
    const bool cancelled = mvinternal::integerArgument(arguments, 0) == 1;
    const std::string first = arguments.empty() ? std::string() : arguments[0];
    switch (code) {
    case 5:
        notifyDelegates(moduleId, [&](MultiplayerDelegate* delegate) {
            delegate->onStartTurnbasedGameFailure(moduleId, cancelled);
        });
        break;
    case 11:
        notifyDelegates(moduleId,
                        [&](MultiplayerDelegate* delegate) { delegate->onResumeMatchFailure(moduleId, cancelled); });
        break;
    case 13:
        notifyDelegates(moduleId,
                        [&](MultiplayerDelegate* delegate) { delegate->onRequestRematchFailure(moduleId, first); });
        break;
    default:
        break;
    }
}

MultiplayerParticipant* MultiplayerManager::getParticipant(const std::string& matchId,
                                                           const std::string& participantId) const {
    const auto found = mParticipants.find({matchId, participantId});
    return found == mParticipants.end() ? nullptr : found->second.get();
}

void MultiplayerManager::storeParticipant(const std::string& matchId, MultiplayerParticipant* participant) {
    if (participant) {
        mParticipants[{matchId, participant->getParticipantId()}] = participant;
    }
}

void MultiplayerManager::showMatches(const std::string& moduleId) {
    mRequests.push_back("showMatches " + moduleId);
}

void MultiplayerManager::login(const std::string& moduleId) {
    mRequests.push_back("login " + moduleId);
}

MultiplayerParticipant* MultiplayerManager::getLocalPlayer(const std::string& moduleId) const {
    (void)moduleId;
    return mLocalPlayer.get();
}

TurnbasedMatch* MultiplayerManager::getPendingMatch(const std::string& moduleId) const {
    (void)moduleId;
    return mPendingMatch.get();
}

void MultiplayerManager::setPendingMatch(TurnbasedMatch* match) {
    mPendingMatch = match;
}

bool MultiplayerManager::canRematch(const std::string& matchId, const std::string& moduleId) const {
    (void)matchId;
    (void)moduleId;
    return false;
}

void MultiplayerManager::requestResumableMatches(const std::string& moduleId) {
    mRequests.push_back("requestResumableMatches " + moduleId);
}

void MultiplayerManager::startTurnbasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                            int64_t variant, int32_t gameNumber, const std::string& moduleId) {
    mRequests.push_back("startTurnbasedGame " + std::to_string(flag ? 1 : 0) + " " + std::to_string(minimumPlayers) +
                        " " + std::to_string(maximumPlayers) + " " + std::to_string(variant) + " " +
                        std::to_string(gameNumber) + " " + moduleId);
}

void MultiplayerManager::requestRematch(const std::string& matchId, const std::string& moduleId) {
    mRequests.push_back("requestRematch " + matchId + " " + moduleId);
}

void MultiplayerManager::sendTurnData(const std::string& matchId, const std::string& nextParticipantId,
                                      size_t byteCount, const unsigned char* bytes, const std::string& moduleId) {
    mLastSentData.assign(bytes, bytes + (bytes ? byteCount : 0));
    mRequests.push_back("sendTurnData " + matchId + " " + nextParticipantId + " " +
                        std::to_string(mLastSentData.size()) + " " + moduleId);
}

void MultiplayerManager::finishTurnBasedGame(const std::string& matchId, size_t byteCount, const unsigned char* bytes,
                                             const std::vector<MultiplayerParticipantResult*>& results,
                                             const std::string& moduleId) {
    mLastSentData.assign(bytes, bytes + (bytes ? byteCount : 0));
    std::string request = "finishTurnBasedGame " + matchId + " " + std::to_string(mLastSentData.size());
    for (const MultiplayerParticipantResult* result : results) {
        if (result) {
            request += " " + result->getParticipantId() + ":" + std::to_string(result->getResult());
        }
    }
    mRequests.push_back(request + " " + moduleId);
}

mvinternal::MultiplayerConnector* MultiplayerManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::MultiplayerBackendDummy(moduleId);
}

} // namespace mvutil
