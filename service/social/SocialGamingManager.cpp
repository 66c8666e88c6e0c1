/*
 * Passes the game's social gaming calls to the connector of the named module, and turns the
 * numbered answers that come back into stored records and delegate calls. An outgoing call is
 * dropped when no initialized module is found. An incoming answer has its number of texts checked
 * first and is then handled by its code. Players and requests are stored here by id, while quests
 * are held by the connector. The order of answers matters: a player (code 3), a request (15) or a
 * quest (32) has to arrive before the answers that refer to it by id.
 */
#include "service/social/SocialGamingManager.h"

#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"
#include "service/social/SocialGamingBackendDummy.h"
#include "service/util/ReadFileData.h"

#include <memory>

namespace mvutil {

namespace {

// The fewest message elements each code reads; a shorter list is dropped.
size_t argumentsNeeded(int32_t code) {
    // These counts are what makes the unchecked indexing in the handlers valid: a case that reads
    // element n needs at least n + 1 here. Code 32 reads elements 0 to 10, hence 11. A code that
    // is not listed passes with an empty list; code 10 is one of them, as its loop checks the
    // length itself.
    switch (code) {
    case 3:
    case 15:
        return 3;
    case 4:
    case 16:
        return 4;
    case 6:
    case 7:
        return 2;
    case 32:
        return 11;
    case 0:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 35:
        return 1;
    default:
        return 0;
    }
}

// Does no bounds check, so it is only for positions that argumentsNeeded covers. The reference
// points into the caller's list and lasts no longer than that list.
const std::string& element(const std::vector<std::string>& arguments, size_t index) {
    return arguments[index];
}

int32_t intElement(const std::vector<std::string>& arguments, size_t index) {
    return mvinternal::integerArgument(arguments, index);
}

// RGBA pixels as an autoreleased texture; null unless the block holds exactly width x height pixels of a
// size a texture can take.
gannet::GNTexture2D* textureFrom(int32_t width, int32_t height, uint64_t dataLength,
                                 const unsigned char* data) {
    // Four bytes per pixel: a 64 x 32 image has to bring exactly 8192. The sides are checked first
    // because a negative one would become a huge unsigned value in the cast, and they are widened
    // before multiplying so that the product is not formed in 32 bits.
    if (!data || width < 1 || height < 1 || width > SocialGamingManager::kMaxImageSide ||
        height > SocialGamingManager::kMaxImageSide ||
        dataLength != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4) {
        return nullptr;
    }
    auto* texture = new gannet::GNTexture2D();
    const auto pixelsWide = static_cast<unsigned int>(width);
    const auto pixelsHigh = static_cast<unsigned int>(height);
    if (!texture->initWithData(data, gannet::kTexture2DPixelFormat_RGBA8888, pixelsWide, pixelsHigh,
                               gannet::GNSize(static_cast<float>(width), static_cast<float>(height)))) {
        texture->release();
        return nullptr;
    }
    // Gives the reference from new to the autorelease pool, so whoever keeps the texture has to
    // retain it.
    texture->autorelease();
    return texture;
}

} // namespace

// Runs the call on the module's connector, or does nothing when there is none; the caller is not
// told of a dropped call. The call is finished before this returns, which is why the lambdas below
// can capture their arguments by reference.
template <class Call> void SocialGamingManager::toConnector(const std::string& moduleId, const Call& call) {
    if (mvinternal::SocialGamingConnector* connector = getInitializedModule(moduleId)) {
        call(*connector);
    }
}

SocialGamingManager::SocialGamingManager() : AbstractManager("SocialGamingManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

SocialGamingManager::~SocialGamingManager() {
    mLocalPlayer.reset();
    mPlayers.clear();
    mRequests.clear();
    // This list holds plain pointers, so it is emptied before the references in
    // mSelectedRequestsKept that keep them valid.
    mSelectedRequests.clear();
    mSelectedRequestsKept.clear();
}

void SocialGamingManager::login(const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.login(); });
}

// Does not touch mLocalPlayer itself: the player stays recorded until the sign-out answer, code 2,
// comes in.
void SocialGamingManager::logout(const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.logout(); });
}

void SocialGamingManager::requestImage(const std::string& identifier, int32_t imageType,
                                       const std::string& location, const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.requestImage(identifier, imageType, location);
    });
}

void SocialGamingManager::sendScore(const std::string& leaderboardId, int64_t score,
                                    const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.sendScore(leaderboardId, score);
    });
}

void SocialGamingManager::requestScores(const std::string& leaderboardId, int32_t playerScope,
                                        int32_t timeScope, bool flag, const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.requestScores(leaderboardId, playerScope, timeScope, flag);
    });
}

void SocialGamingManager::showLeaderboard(const std::string& leaderboardId, int32_t playerScope,
                                          int32_t timeScope, const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.showLeaderboard(leaderboardId, playerScope, timeScope);
    });
}

void SocialGamingManager::unlockAchievement(const std::string& achievementId, bool forceSend,
                                            const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.unlockAchievement(achievementId, forceSend);
    });
}

void SocialGamingManager::setAchievementProgress(const std::string& achievementId, int32_t progress,
                                                 bool forceSend, const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.setAchievementProgress(achievementId, progress, forceSend);
    });
}

void SocialGamingManager::showAchievements(const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.showAchievements(); });
}

// The answer arrives as code 10 with the entries or as code 11 for a failure; both go to the
// delegates and nothing of them is kept here.
void SocialGamingManager::requestAchievements(const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.requestAchievements(); });
}

void SocialGamingManager::showRequests(const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.showRequests(); });
}

void SocialGamingManager::sendRequest(int32_t requestType, const unsigned char* payload,
                                      int32_t payloadLength, const std::string& imageFileName,
                                      const std::string& message, const std::string& moduleId) {
    // Looked up directly instead of through toConnector, so that the image file is not read when
    // there is no connector to send it.
    mvinternal::SocialGamingConnector* connector = getInitializedModule(moduleId);
    if (!connector) {
        return;
    }
    // Only the named file is read, capped: the image rides along with the request, never instead of it.
    int64_t imageLength = 0;
    std::unique_ptr<unsigned char[]> image =
        mvutil::readFileData(imageFileName, &imageLength, true, kMaxRequestImageBytes);
    // The image buffer is freed when this function returns, so the connector can use it only
    // during the call unless it makes a copy. Without an image the length goes out as 0, whatever
    // the read left in imageLength, and the request is still sent.
    connector->sendRequest(requestType, payload, payloadLength, image.get(), image ? imageLength : 0,
                           message);
}

void SocialGamingManager::getRequests(bool flag, const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.getRequests(flag); });
}

void SocialGamingManager::acceptRequest(const std::string& requestId, const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.acceptRequest(requestId); });
}

void SocialGamingManager::dismissRequest(const std::string& requestId, const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.dismissRequest(requestId); });
}

void SocialGamingManager::showQuests(const std::string& questId, const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.showQuests(questId); });
}

// The single string is a module id here, while the overload above takes the quest id first.
void SocialGamingManager::showQuests(const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.showQuests(); });
}

void SocialGamingManager::loadQuests(const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) { connector.loadQuests(); });
}

void SocialGamingManager::acceptQuest(const std::string& questId, const std::string& moduleId) {
    toConnector(moduleId,
                [&](mvinternal::SocialGamingConnector& connector) { connector.acceptQuest(questId); });
}

void SocialGamingManager::claimQuest(const std::string& questId, const std::string& moduleId) {
    mvinternal::SocialGamingConnector* connector = getInitializedModule(moduleId);
    if (!connector) {
        return;
    }
    // A claim also needs the quest's milestone id, which is read from the quest the connector
    // holds. For an id the connector does not know, no claim is sent and no delegate is called.
    if (SocialGamingQuest* quest = connector->getQuest(questId)) {
        connector->claimQuest(questId, quest->getMilestoneId());
    }
}

void SocialGamingManager::sendQuestEvent(const std::string& eventId, int32_t amount,
                                         const std::string& moduleId) {
    toConnector(moduleId, [&](mvinternal::SocialGamingConnector& connector) {
        connector.sendQuestEvent(eventId, amount);
    });
}

SocialGamingPlayer* SocialGamingManager::getLocalPlayer(const std::string& moduleId) const {
    (void)moduleId;
    // One player is shared by all modules: a failed sign-in or a sign-out answered under any
    // module id clears it.
    return mLocalPlayer.get();
}

SocialGamingPlayer* SocialGamingManager::getPlayer(const std::string& playerId) const {
    // Uses find because [] would add an empty entry for an unknown id, and createPlayer would then
    // treat that id as taken.
    auto found = mPlayers.find(playerId);
    return found == mPlayers.end() ? nullptr : found->second.get();
}

SocialGamingRequest* SocialGamingManager::getRequest(const std::string& requestId) const {
    auto found = mRequests.find(requestId);
    return found == mRequests.end() ? nullptr : found->second.get();
}

const std::vector<SocialGamingQuest*>& SocialGamingManager::getQuests(const std::string& moduleId) {
    if (isInitialized()) {
        if (mvinternal::SocialGamingConnector* connector = getModule(moduleId, true)) {
            return connector->getQuests();
        }
    }
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. It is made once and never deleted, which keeps the reference valid even while the
    // program shuts down.
    static const std::vector<SocialGamingQuest*>* const noQuests = new std::vector<SocialGamingQuest*>();
    return *noQuests;
}

void SocialGamingManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    // Answers without a data block take the same path with length 0 and a null pointer.
    onNativeMessage(code, moduleId, arguments, 0, nullptr);
}

// True comes back in two cases only: code 15 made a new request, or code 32 reached a connector
// that was given the quest. Both pass the writable data block on. Code 4 passes it on as read-only
// and answers false, as do all other codes and dropped messages.
bool SocialGamingManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments, uint64_t dataLength,
                                          unsigned char* data) {
    // Comes before the switch so that no handler acts on part of a message: code 16 with three
    // texts is logged and dropped, because it needs four.
    if (arguments.size() < argumentsNeeded(code)) {
        gannet::gnLogWarning("Social gaming answer %d dropped: %zu of its %zu texts", code, arguments.size(),
                             argumentsNeeded(code));
        return false;
    }
    const std::vector<std::string>& a = arguments;
    switch (code) {
    case 0: {
        // The player has to be known already from code 3. For an unknown id the local player
        // becomes null, and onLogin still goes out with null.
        setLocalPlayer(getPlayer(element(a, 0)));
        // Read once before the walk, so each delegate gets the same pointer even if an earlier one
        // changes mLocalPlayer.
        SocialGamingPlayer* player = mLocalPlayer.get();
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onLogin(moduleId, player); });
        break;
    }
    case 1:
        // A failed sign-in also forgets a player from an earlier success. It happens before the
        // delegates run, so getLocalPlayer already returns null inside their callbacks.
        setLocalPlayer(nullptr);
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onLoginFailed(moduleId); });
        break;
    case 2:
        setLocalPlayer(nullptr);
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onLogout(moduleId); });
        break;
    case 3:
        createPlayer(a);
        break;
    case 4:
        attachImage(moduleId, a, dataLength, data);
        break;
    case 5:
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onSocialGamingUIClosed(moduleId); });
        break;
    case 6:
    case 7: {
        const std::string& leaderboardId = element(a, 0);
        // Parsed as unsigned and then cast, so a parsed value above the signed maximum turns
        // negative: 18446744073709551615 becomes -1.
        const auto score = static_cast<int64_t>(mvinternal::stringToUInt64(element(a, 1)));
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) {
            if (code == 6) {
                d->onScoreSubmitted(moduleId, leaderboardId, score);
            } else {
                d->onFailedToSubmitScore(moduleId, leaderboardId, score);
            }
        });
        break;
    }
    case 8:
        receiveScores(moduleId, a);
        break;
    case 9:
        notifyDelegates(
            moduleId, [&](SocialGamingDelegate* d) { d->onFailedToReceiveScores(moduleId, element(a, 0)); });
        break;
    case 10:
        receiveAchievements(moduleId, a);
        break;
    case 11:
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onFailedToReceiveAchievements(moduleId); });
        break;
    case 12:
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onAchievementUnlocked(moduleId, element(a, 0)); });
        break;
    case 13:
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onAchievementSubmitted(moduleId, element(a, 0)); });
        break;
    case 14:
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) {
            d->onFailedToSubmitAchievement(moduleId, element(a, 0));
        });
        break;
    case 15:
        // The connector is checked first because createRequest does not look at the module itself;
        // without one nothing is stored and the answer is false.
        return answeringConnector(moduleId) && createRequest(a, dataLength, data);
    case 16:
        if (!answeringConnector(moduleId)) {
            break;
        }
        // Recipients come one per message, after the request they belong to. One that names a
        // request not stored here is dropped.
        if (SocialGamingRequest* request = getRequest(element(a, 0))) {
            request->addRecipient(element(a, 1), intElement(a, 2), mvinternal::stringToBool(element(a, 3)));
        }
        break;
    case 17:
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onRequestSent(moduleId); });
        break;
    case 18: {
        const bool flag = mvinternal::stringToBool(element(a, 0));
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onFailedToSendRequest(moduleId, flag); });
        break;
    }
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 26: {
        // An id that is not stored gives null, and the delegates are called with it all the same,
        // so they have to expect null. None of these codes takes the request out of mRequests, so
        // getRequest still finds it after it was accepted, dismissed or removed.
        SocialGamingRequest* request = getRequest(element(a, 0));
        // Kept for the walk: a delegate may let the manager go.
        const gannet::GNRetained<SocialGamingRequest> keep(request);
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) {
            switch (code) {
            case 19:
                d->onRequestAccepted(moduleId, request);
                break;
            case 20:
                d->onFailedToAcceptRequest(moduleId, request);
                break;
            case 21:
                d->onRequestDismissed(moduleId, request);
                break;
            case 22:
                d->onFailedToDismissRequest(moduleId, request);
                break;
            case 25:
                d->onRequestReceived(moduleId, request);
                break;
            // Only code 26 gets here, as the outer case labels admit no other.
            default:
                d->onRequestRemoved(moduleId, request);
                break;
            }
        });
        break;
    }
    case 23: {
        const bool flag = mvinternal::stringToBool(element(a, 0));
        const std::vector<SocialGamingRequest*> requests = requestsFrom(a);
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onReceivedRequests(moduleId, flag, requests); });
        break;
    }
    case 24: {
        const bool flag = mvinternal::stringToBool(element(a, 0));
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onFailedToReceiveRequests(moduleId, flag); });
        break;
    }
    case 27:
        selectRequests(moduleId, a);
        break;
    case 28:
        notifyAboutQuest(moduleId, element(a, 0), [&](SocialGamingDelegate* d, SocialGamingQuest* quest) {
            d->onQuestAccepted(moduleId, quest);
        });
        break;
    case 29:
        // The failure answers pass the id on as text, so the delegates hear of them even when the
        // connector holds no such quest.
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onFailedToAcceptQuest(moduleId, element(a, 0)); });
        break;
    case 30:
        notifyAboutQuest(moduleId, element(a, 0), [&](SocialGamingDelegate* d, SocialGamingQuest* quest) {
            d->onQuestClaimed(moduleId, quest);
        });
        break;
    case 31:
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onFailedToClaimQuest(moduleId, element(a, 0)); });
        break;
    case 32:
        return storeQuest(moduleId, a, dataLength, data);
    case 33: {
        // The message itself carries no quests: the list comes from the connector, so quests sent
        // one by one as code 32 have to arrive before this code to be in it.
        mvinternal::SocialGamingConnector* connector = answeringConnector(moduleId);
        if (!connector) {
            break;
        }
        // A copy, and the quests held: a delegate may ask for the list again or let the manager go.
        const std::vector<SocialGamingQuest*> quests = connector->getQuests();
        const std::vector<gannet::GNRetained<SocialGamingQuest>> keep(quests.begin(), quests.end());
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onQuestsLoaded(moduleId, quests); });
        break;
    }
    case 34:
        notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { d->onFailedToLoadQuests(moduleId); });
        break;
    case 35:
        notifyAboutQuest(moduleId, element(a, 0), [&](SocialGamingDelegate* d, SocialGamingQuest* quest) {
            d->onQuestCompleted(moduleId, quest);
        });
        break;
    // An unknown code passes the count check, since it needs 0 texts, and ends here without a log
    // line.
    default:
        break;
    }
    return false;
}

mvinternal::SocialGamingConnector* SocialGamingManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::SocialGamingBackendDummy(moduleId);
}

void SocialGamingManager::createPlayer(const std::vector<std::string>& arguments) {
    const std::string& playerId = element(arguments, 0);
    // The first record for an id wins. Pointers to that player already held by requests or
    // delegates stay the current ones, and the texts of a repeated message are ignored.
    if (mPlayers.count(playerId) != 0) {
        return;
    }
    mPlayers[playerId] = SocialGamingPlayer::create(playerId, element(arguments, 1), element(arguments, 2));
}

void SocialGamingManager::attachImage(const std::string& moduleId, const std::vector<std::string>& arguments,
                                      uint64_t dataLength, const unsigned char* data) {
    // Required even for a player's picture, although the players are held here and not by the
    // connector.
    mvinternal::SocialGamingConnector* connector = answeringConnector(moduleId);
    if (!connector) {
        return;
    }
    const std::string& identifier = element(arguments, 0);
    const int32_t imageType = intElement(arguments, 1);
    // Null when the block does not match the stated size. The setter of the player or quest is
    // called all the same, so it has to cope with null.
    gannet::GNTexture2D* texture =
        textureFrom(intElement(arguments, 2), intElement(arguments, 3), dataLength, data);
    // The type decides where the identifier is looked up: 0 means a player stored here, 1 and 2 a
    // quest of the connector. An identifier that is not found, or another type, leaves everything
    // unchanged.
    switch (imageType) {
    case 0:
        if (SocialGamingPlayer* player = getPlayer(identifier)) {
            player->setPicture(texture);
        }
        break;
    case 1:
    case 2:
        if (SocialGamingQuest* quest = connector->getQuest(identifier)) {
            if (imageType == 1) {
                quest->setIcon(texture);
            } else {
                quest->setBanner(texture);
            }
        }
        break;
    default:
        break;
    }
}

void SocialGamingManager::receiveScores(const std::string& moduleId,
                                        const std::vector<std::string>& arguments) {
    const std::string& leaderboardId = element(arguments, 0);
    // This list owns the entries, and scores is the plain view handed to the delegates. Both end
    // with this function, so a delegate that needs an entry later has to copy it.
    std::vector<std::unique_ptr<SocialGamingScoreEntry>> entries;
    std::vector<SocialGamingScoreEntry*> scores;
    // Pairs of player id and score follow the leaderboard id. With six texts, at takes 1 and 3,
    // and the last text has no partner and is left out. With the leaderboard id alone, the
    // delegates get an empty list.
    for (size_t at = 1; at + 1 < arguments.size(); at += 2) {
        entries.push_back(std::make_unique<SocialGamingScoreEntry>());
        entries.back()->score = static_cast<int64_t>(mvinternal::stringToUInt64(arguments[at + 1]));
        // The player is null when no code 3 has named this id; the score is reported anyway.
        entries.back()->player = getPlayer(arguments[at]);
        scores.push_back(entries.back().get());
    }
    notifyDelegates(moduleId,
                    [&](SocialGamingDelegate* d) { d->onScoresReceived(moduleId, leaderboardId, scores); });
}

void SocialGamingManager::receiveAchievements(const std::string& moduleId,
                                              const std::vector<std::string>& arguments) {
    std::vector<std::unique_ptr<SocialGamingAchievementEntry>> entries;
    std::vector<SocialGamingAchievementEntry*> achievements;
    // Each achievement takes four texts. Nine texts give entries at 0 and 4, and the ninth is
    // ignored. The bound adds to at instead of subtracting from the size, which would wrap round
    // to a huge number for an empty list.
    for (size_t at = 0; at + 3 < arguments.size(); at += 4) {
        entries.push_back(std::make_unique<SocialGamingAchievementEntry>());
        SocialGamingAchievementEntry& entry = *entries.back();
        entry.achievementId = arguments[at];
        entry.currentProgress = intElement(arguments, at + 1);
        entry.totalProgress = intElement(arguments, at + 2);
        entry.unlocked = mvinternal::stringToBool(arguments[at + 3]);
        // The address stays valid while entries grows, because the vector moves only the
        // unique_ptrs and not the entries they own.
        achievements.push_back(&entry);
    }
    notifyDelegates(moduleId,
                    [&](SocialGamingDelegate* d) { d->onAchievementsReceived(moduleId, achievements); });
}

bool SocialGamingManager::createRequest(const std::vector<std::string>& arguments, uint64_t dataLength,
                                        unsigned char* data) {
    const std::string& requestId = element(arguments, 0);
    // A repeated id leaves the first request and the recipients added to it as they are, and false
    // says that the data block was not passed on.
    if (mRequests.count(requestId) != 0) {
        return false;
    }
    // The player is looked up now and not again later: if code 3 for that id comes only after this
    // message, the request was made with null.
    auto* request = new SocialGamingRequest(requestId, getPlayer(element(arguments, 1)),
                                            intElement(arguments, 2), data, dataLength);
    // adopt takes over the one reference that new gave. A plain assignment retains once more and
    // would leave a reference that nobody releases.
    mRequests[requestId].adopt(request);
    return true;
}

std::vector<SocialGamingRequest*>
SocialGamingManager::requestsFrom(const std::vector<std::string>& arguments) const {
    std::vector<SocialGamingRequest*> requests;
    requests.reserve(arguments.size());
    // Starts at 1 because element 0 is the flag. Unknown ids stay in the list as null, so entry i
    // of the result belongs to text i + 1.
    for (size_t at = 1; at < arguments.size(); ++at) {
        requests.push_back(getRequest(arguments[at]));
    }
    return requests;
}

void SocialGamingManager::selectRequests(const std::string& moduleId,
                                         const std::vector<std::string>& arguments) {
    const std::vector<SocialGamingRequest*> requests = requestsFrom(arguments);
    // The flag decides where the selection goes: false sends it to the delegates at once, nulls
    // included, and leaves the stored selection alone; true replaces the stored selection and
    // calls nobody.
    if (!mvinternal::stringToBool(element(arguments, 0))) {
        notifyDelegates(moduleId,
                        [&](SocialGamingDelegate* d) { d->onRequestsSelected(moduleId, requests); });
        return;
    }
    std::vector<gannet::GNRetained<SocialGamingRequest>> kept;
    std::vector<SocialGamingRequest*> view;
    for (SocialGamingRequest* request : requests) {
        // Unknown ids are left out of the stored selection, so it can be shorter than the message.
        // Both lists are filled together and hold the same requests in the same order.
        if (request) {
            kept.emplace_back(request);
            view.push_back(request);
        }
    }
    // Both lists are complete before the swap, so the new requests are retained before the old
    // ones are let go. The old references stay in kept until the function returns, which covers
    // the moment when mSelectedRequests still shows the old selection.
    mSelectedRequestsKept.swap(kept);
    mSelectedRequests.swap(view);
}

bool SocialGamingManager::storeQuest(const std::string& moduleId, const std::vector<std::string>& arguments,
                                     uint64_t dataLength, unsigned char* data) {
    mvinternal::SocialGamingConnector* connector = answeringConnector(moduleId);
    if (!connector) {
        return false;
    }
    const std::vector<std::string>& a = arguments;
    // The direct indexing relies on the 11 texts checked in onNativeMessage. Elements 4, 5, 8 and
    // 9 are read as 64-bit numbers and element 10 as a 32-bit one; the rest stay text. A new
    // element needs a higher count in argumentsNeeded.
    connector->storeQuest(element(a, 0), element(a, 1), element(a, 2), element(a, 3),
                          mvinternal::stringToInt64(a[4]), mvinternal::stringToInt64(a[5]), element(a, 6),
                          element(a, 7), mvinternal::stringToInt64(a[8]), mvinternal::stringToInt64(a[9]),
                          intElement(a, 10), dataLength, data);
    return true;
}

// Shared by codes 28, 30 and 35. When there is no connector, or it does not know the id, no
// delegate is called, so these callbacks never receive a null quest, unlike the request callbacks.
template <class Call>
void SocialGamingManager::notifyAboutQuest(const std::string& moduleId, const std::string& questId,
                                           Call call) {
    mvinternal::SocialGamingConnector* connector = answeringConnector(moduleId);
    SocialGamingQuest* quest = connector ? connector->getQuest(questId) : nullptr;
    if (!quest) {
        return;
    }
    // A delegate may cause the connector to drop the quest; this reference keeps the pointer valid
    // for the delegates still to be called.
    const gannet::GNRetained<SocialGamingQuest> keep(quest);
    notifyDelegates(moduleId, [&](SocialGamingDelegate* d) { call(d, quest); });
}

} // namespace mvutil
