/*
 * Sends the game's multiplayer requests to the connector of the named module and turns the coded
 * answers that come back into delegate calls. Three answer codes fill the manager's store instead:
 * 24 a match, 25 a participant and 26 an avatar. The other answers carry only ids, which are
 * looked up in that store, so a backend has to send the match and participant records before an
 * answer that names them. Stored objects are reference counted; the getters lend pointers without
 * passing ownership.
 */
#include "service/multiplayer/MultiplayerManager.h"

#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"
#include "service/multiplayer/MultiplayerBackendDummy.h"

namespace mvutil {

namespace {

// The fewest strings each code reads; a shorter list is dropped.
size_t stringsNeeded(int32_t code) {
    // A match record reads its id, current index, status and rematch flag. The participant ids
    // follow from position 4 and may be absent, so four strings are enough.
    if (code == 24) {
        return 4;
    }
    // A participant record reads exactly positions 0 to 4, all of them without a further check.
    if (code == 25) {
        return 5;
    }
    // The failure of resumable matches carries nothing.
    return code == 0 || (code >= 4 && code <= 23 && code != 7) || code == 26 ? 1 : 0;
}

// PNG and JPEG headers carry the size before any pixel is decoded.
bool avatarSizeAllowed(uint64_t length, const unsigned char* data) {
    // Reads four bytes with the highest first, as PNG stores numbers: 00 00 02 00 gives 512. Each
    // byte is widened to unsigned before the shift, so a high top byte cannot reach a sign bit.
    // The caller has to make sure that at + 3 is inside the data.
    const auto big32 = [data](size_t at) {
        return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
               uint32_t{data[at + 3]};
    };
    const uint32_t side = MultiplayerManager::kMaxAvatarSide;
    // In a PNG the 8 signature bytes and the 8 bytes of the first chunk's length and type come
    // before the width at 16 and the height at 20, so 24 bytes are the least that hold both.
    if (length >= 24 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        return big32(16) <= side && big32(20) <= side;
    }
    // A JPEG has no fixed place for its size: the segments after the start marker are walked until
    // a frame header turns up.
    if (length >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        // The frame header is read up to at + 8, so nine bytes must remain; a shorter rest ends
        // the walk and the picture is refused.
        for (uint64_t at = 2; at + 9 <= length;) {
            // Every segment starts with 0xFF; another byte means the walk has lost its place, and
            // the numbers after it would be meaningless.
            if (data[at] != 0xFF) {
                return false;
            }
            const unsigned char marker = data[at + 1];
            const uint32_t segment = (uint32_t{data[at + 2]} << 8) | data[at + 3];
            // The markers C0 to CF start a frame and carry the size, except C4 (Huffman tables),
            // C8 (reserved) and CC (arithmetic coding conditioning), whose bytes would be misread
            // as a size.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                // After the two marker bytes come two of length and one of sample precision, then
                // the height and after it the width.
                const uint32_t height = (uint32_t{data[at + 5]} << 8) | data[at + 6];
                const uint32_t width = (uint32_t{data[at + 7]} << 8) | data[at + 8];
                return width <= side && height <= side;
            }
            // The stored length counts its own two bytes but not the marker's two. A segment at 2
            // with length 16 therefore leads to the next at 20. Even a length of 0 moves on by 2,
            // so the loop ends.
            at += 2 + segment;
        }
        return false;
    }
    // Any other format is refused, since its size could not be told before decoding.
    return false;
}

} // namespace

MultiplayerManager::MultiplayerManager() : AbstractManager("MultiplayerManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

// The pattern of all the requests below: without an initialized module of this id, nothing is sent
// and no delegate is called, so a caller waiting for an answer gets none from here.
void MultiplayerManager::login(const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->login();
    }
}

void MultiplayerManager::logout(const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->logout();
    }
}

// One local player is shared by all modules: the one of the last successful login, whichever
// module answered. It is null before the first, and a logout answer does not clear it.
MultiplayerParticipant* MultiplayerManager::getLocalPlayer(const std::string& moduleId) const {
    (void)moduleId;
    return mLocalPlayer.get();
}

void MultiplayerManager::checkGames(const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->checkGames();
    }
}

void MultiplayerManager::startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                            int64_t variant, int32_t gameNumber, const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->startTurnBasedGame(flag, minimumPlayers, maximumPlayers, variant, gameNumber);
    }
}

void MultiplayerManager::requestResumableMatches(const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->requestResumableMatches();
    }
}

void MultiplayerManager::leaveTurnBasedGame(const std::string& matchId, const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->leaveTurnBasedGame(matchId);
    }
}

void MultiplayerManager::cancelTurnBasedGame(const std::string& matchId, const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->cancelTurnBasedGame(matchId);
    }
}

void MultiplayerManager::finishTurnBasedGame(const std::string& matchId, size_t dataLength,
                                             const unsigned char* data,
                                             const std::vector<MultiplayerParticipantResult*>& results,
                                             const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->finishTurnBasedGame(matchId, dataLength, data, results);
    }
}

void MultiplayerManager::sendTurnData(const std::string& matchId, const std::string& participantId,
                                      size_t dataLength, const unsigned char* data, const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->sendTurnData(matchId, participantId, dataLength, data);
    }
}

void MultiplayerManager::requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag,
                                       const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->requestAvatar(playerId, avatarReference, flag);
    }
}

// Answers at once; without an initialized module the status is the dummy backend's unknown one, so
// callers need no separate case.
int MultiplayerManager::getParticipantStatus(const std::string& moduleId, const std::string& matchId,
                                             const std::string& participantId) {
    auto* connector = getInitializedModule(moduleId);
    return connector ? connector->getParticipantStatus(matchId, participantId)
                     : mvinternal::MultiplayerBackendDummy::kUnknownStatus;
}

bool MultiplayerManager::canRematch(const std::string& matchId, const std::string& moduleId) {
    auto* connector = getInitializedModule(moduleId);
    return connector && connector->canRematch(matchId);
}

void MultiplayerManager::requestRematch(const std::string& matchId, const std::string& moduleId) {
    if (auto* connector = getInitializedModule(moduleId)) {
        connector->requestRematch(matchId);
    }
}

// Null has three causes: no initialized module, no pending match, or a pending match whose record
// has not been stored yet.
TurnbasedMatch* MultiplayerManager::getPendingMatch(const std::string& moduleId) {
    auto* connector = getInitializedModule(moduleId);
    return connector ? getMatch(connector->getPendingMatch()) : nullptr;
}

// Finds the record made for this one match, whereas getPlayer gives one record per player across
// matches.
MultiplayerParticipant* MultiplayerManager::getParticipant(const std::string& matchId,
                                                           const std::string& participantId) const {
    const auto found = mParticipantKeys.find({matchId, participantId});
    return found == mParticipantKeys.end() ? nullptr : found->second.get();
}

MultiplayerParticipant* MultiplayerManager::getPlayer(const std::string& playerId) const {
    const auto found = mPlayers.find(playerId);
    return found == mPlayers.end() ? nullptr : found->second.get();
}

TurnbasedMatch* MultiplayerManager::getMatch(const std::string& matchId) const {
    const auto found = mMatches.find(matchId);
    return found == mMatches.end() ? nullptr : found->second.get();
}

// The form for answers without binary data; the result of the full form is dropped.
void MultiplayerManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                         const std::vector<std::string>& arguments) {
    onNativeMessage(code, moduleId, arguments, 0, nullptr);
}

// Ends a success answer about a match. If the match is not stored, the failure callback runs
// instead, so a delegate's success callback does not have to expect null. The lookup is done once,
// so all delegates of one answer get the same outcome.
template <class Success, class Failure>
void MultiplayerManager::answerMatch(const std::string& moduleId, const std::string& matchId, Success success,
                                     Failure failure) {
    // Kept across the callbacks: a delegate may let the manager go.
    gannet::GNRetained<TurnbasedMatch> match(getMatch(matchId));
    notifyDelegates(moduleId, [&](MultiplayerDelegate* delegate) {
        if (match) {
            success(delegate, match.get());
        } else {
            failure(delegate);
        }
    });
}

// Entry point of all answers. It returns false on every path, for dropped and unknown codes as
// well as handled ones, so the result tells nothing about success.
bool MultiplayerManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                         const std::vector<std::string>& arguments, uint64_t dataLength,
                                         unsigned char* data) {
    // This check is what lets the handlers below index the strings directly; a code that needs
    // more has to be raised in stringsNeeded as well.
    if (arguments.size() < stringsNeeded(code)) {
        gannet::gnLogWarning("Multiplayer answer %d dropped: %zu of its %zu strings", code, arguments.size(),
                             stringsNeeded(code));
        return false;
    }
    // A copy, because the callbacks below use it by reference while delegates run. The list may be
    // empty for codes that need no string, such as 1, 2 and 7.
    const std::string first = arguments.empty() ? std::string() : arguments[0];
    // Only the number 1 counts as true. The flag has a meaning for codes 5 and 11, where it says
    // that the player cancelled.
    const bool flag = mvinternal::integerArgument(arguments, 0) == 1;
    using D = MultiplayerDelegate;
    const std::string& m = moduleId;
    switch (code) {
    case 0:
        answerLogin(moduleId, first);
        break;
    case 1:
        notifyDelegates(m, [&](D* d) { d->onLoginFailure(m); });
        break;
    case 2:
        notifyDelegates(m, [&](D* d) { d->onLogoutSuccess(m); });
        break;
    // A started match that is not stored is reported as a failure with cancelled false, since the
    // player did not back out.
    case 4:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onStartTurnbasedGameSuccess(m, match); },
            [&](D* d) { d->onStartTurnbasedGameFailure(m, false); });
        break;
    case 5:
        notifyDelegates(m, [&](D* d) { d->onStartTurnbasedGameFailure(m, flag); });
        break;
    case 6: {
        const int32_t count = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(m, [&](D* d) { d->onRequestResumableMatchesSuccess(m, count); });
        break;
    }
    case 7:
        notifyDelegates(m, [&](D* d) { d->onRequestResumableMatchesFailure(m); });
        break;
    case 8:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onSendTurndataSuccess(m, match); },
            [&](D* d) { d->onSendTurndataFailure(m, first); });
        break;
    case 9:
        notifyDelegates(m, [&](D* d) { d->onSendTurndataFailure(m, first); });
        break;
    case 10:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onResumeMatchSuccess(m, match); },
            [&](D* d) { d->onResumeMatchFailure(m, false); });
        break;
    case 11:
        notifyDelegates(m, [&](D* d) { d->onResumeMatchFailure(m, flag); });
        break;
    case 12:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onRequestRematchSuccess(m, match); },
            [&](D* d) { d->onRequestRematchFailure(m, first); });
        break;
    case 13:
        notifyDelegates(m, [&](D* d) { d->onRequestRematchFailure(m, first); });
        break;
    case 14:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onFinishMatchSuccess(m, match); },
            [&](D* d) { d->onFinishMatchFailure(m, first); });
        break;
    case 15:
        notifyDelegates(m, [&](D* d) { d->onFinishMatchFailure(m, first); });
        break;
    case 16:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onLeaveMatchSuccess(m, match); },
            [&](D* d) { d->onLeaveMatchFailure(m, first); });
        break;
    case 17:
        notifyDelegates(m, [&](D* d) { d->onLeaveMatchFailure(m, first); });
        break;
    case 18:
        answerMatch(
            m, first, [&](D* d, TurnbasedMatch* match) { d->onCancelMatchSuccess(m, match); },
            [&](D* d) { d->onCancelMatchFailure(m, first); });
        break;
    case 19:
        notifyDelegates(m, [&](D* d) { d->onCancelMatchFailure(m, first); });
        break;
    // A received match has no failure callback, so one that is not stored is passed over in
    // silence.
    case 20:
        if (getMatch(first)) {
            answerMatch(
                m, first, [&](D* d, TurnbasedMatch* match) { d->onMatchReceived(m, match); }, [](D*) {});
        }
        break;
    case 21:
        notifyDelegates(m, [&](D* d) { d->onMatchRemoved(m, first); });
        break;
    // The player is held for the whole notification, so the pointer stays valid even if a callback
    // makes the manager drop its record.
    case 22:
        if (gannet::GNRetained<MultiplayerParticipant> player{getPlayer(first)}) {
            notifyDelegates(m, [&](D* d) { d->onInvitationReceived(m, player.get()); });
        }
        break;
    case 23:
        notifyDelegates(m, [&](D* d) { d->onInvitationRemoved(m, first); });
        break;
    // The three storing codes call no delegate; the game learns of the new data through a later
    // answer or by asking the getters.
    case 24:
        storeMatch(moduleId, arguments, dataLength, data);
        break;
    case 25:
        storeParticipant(moduleId, arguments);
        break;
    case 26:
        attachAvatar(arguments, dataLength, data);
        break;
    // Codes without a case, such as 3, need no strings and end here without effect.
    default:
        break;
    }
    return false;
}

// The player must have been stored by a participant record before; otherwise the login is reported
// as failed and the previous local player stays.
void MultiplayerManager::answerLogin(const std::string& moduleId, const std::string& playerId) {
    MultiplayerParticipant* player = getPlayer(playerId);
    if (!player) {
        notifyDelegates(moduleId, [&](MultiplayerDelegate* d) { d->onLoginFailure(moduleId); });
        return;
    }
    // Set before the delegates are told, so getLocalPlayer already gives the new player inside
    // onLoginSuccess.
    mLocalPlayer = player;
    // A reference apart from the member: a callback may lead to another login, which replaces the
    // member while this notification still runs.
    gannet::GNRetained<MultiplayerParticipant> local(player);
    notifyDelegates(moduleId, [&](MultiplayerDelegate* d) { d->onLoginSuccess(moduleId, local.get()); });
}

void MultiplayerManager::storeMatch(const std::string& moduleId, const std::vector<std::string>& arguments,
                                    uint64_t dataLength, const unsigned char* data) {
    const std::string& matchId = arguments[0];
    const int32_t currentIndex = mvinternal::integerArgument(arguments, 1);
    const int32_t status = mvinternal::integerArgument(arguments, 2);
    const bool rematch = mvinternal::integerArgument(arguments, 3) == 1;
    // Everything from position 4 on is a participant id, in the order sent: six strings give two
    // participants, four give none.
    const std::vector<std::string> participantIds(arguments.begin() + 4, arguments.end());
    // Without a buffer the length is taken as 0, whatever the message claims, so the match is not
    // told to read from null.
    const size_t length = data ? static_cast<size_t>(dataLength) : 0;
    // A known match is changed in place, so pointers the game already holds show the new state. It
    // keeps the module it was created with.
    if (TurnbasedMatch* match = getMatch(matchId)) {
        match->update(participantIds, currentIndex, status, data, length, rematch);
        return;
    }
    TurnbasedMatch* match =
        TurnbasedMatch::create(moduleId, matchId, participantIds, currentIndex, status, data, length, rematch);
    mMatches[matchId] = match;
    // The map entry holds its own reference by now; this gives up the one from create, leaving the
    // map as the owner here.
    match->release();
}

// Makes a new record for each message and files it in two places with different rules: by player
// the first one stays, by match and participant the latest one replaces the former.
void MultiplayerManager::storeParticipant(const std::string& moduleId, const std::vector<std::string>& arguments) {
    const std::string& matchId = arguments[0];
    const std::string& playerId = arguments[1];
    const std::string& participantId = arguments[2];
    MultiplayerParticipant* participant =
        MultiplayerParticipant::create(moduleId, matchId, playerId, arguments[3], arguments[4]);
    // Takes a reference before the one from create is released; the other order would destroy the
    // record. If neither map takes it, it goes at the end of this function.
    gannet::GNRetained<MultiplayerParticipant> record(participant);
    participant->release();
    // A player met in matches A and B keeps the record from A here, so the local player and an
    // avatar set on it are not lost when B arrives. B's record is found through getParticipant.
    if (!mPlayers.count(playerId)) {
        mPlayers[playerId] = record;
    }
    // A seat without a player adds no entry, so getParticipant gives null for it unless an earlier
    // record is filed under the same key.
    if (!playerId.empty()) {
        mParticipantKeys[{matchId, participantId}] = record;
    }
}

void MultiplayerManager::attachAvatar(const std::vector<std::string>& arguments, uint64_t dataLength,
                                      const unsigned char* data) {
    MultiplayerParticipant* player = getPlayer(arguments[0]);
    // The tests for null and zero length come before avatarSizeAllowed, which goes straight to the
    // bytes.
    if (!player || !data || dataLength == 0) {
        return;
    }
    // Both limits are checked before decoding, as a small file can unpack to a huge picture. The
    // byte limit also keeps the length within the int the decoder takes below.
    if (dataLength > kMaxAvatarBytes || !avatarSizeAllowed(dataLength, data)) {
        gannet::gnLogWarning("Avatar of %s refused: larger than %d x %d pixels or 1 MiB, or no PNG or JPEG",
                             arguments[0].c_str(), kMaxAvatarSide, kMaxAvatarSide);
        return;
    }
    gannet::GNRetained<gannet::GNImage> image(new gannet::GNImage());
    // The retained pointer above has its own reference, so the one from new is given up at once
    // and the image is freed on every way out.
    image->release();
    // On a failed decode the player keeps the avatar it had.
    if (!image->initWithImageData(data, static_cast<int>(dataLength))) {
        return;
    }
    auto* texture = new gannet::GNTexture2D();
    if (texture->initWithImage(image.get())) {
        // Puts off the release of the reference from new, so the texture is still alive when the
        // player receives it; a texture that failed is released directly.
        texture->autorelease();
        player->setAvatarTexture(texture);
    } else {
        texture->release();
    }
}

// Makes a new dummy module for the id on each call; the caller takes over the object.
mvinternal::MultiplayerConnector* MultiplayerManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::MultiplayerBackendDummy(moduleId);
}

} // namespace mvutil
