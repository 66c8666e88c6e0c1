#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"
#include "src/script/AbstractRuleHandler.h"

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

// The rule of two-player battles: a side with no unit left in play, or that surrendered, loses; in pass
// and play the battle is drawn when neither side can go on fighting. Main thread only.
class MPDestroyAllHandler : public AbstractRuleHandler, public IGameEventReceiver {
public:
    // The rule's own priority among the receivers of its messages.
    static constexpr int32_t kReceiverPriority = 1000;

    ~MPDestroyAllHandler() override;

    // Autoreleased; the scene is not retained (it holds the handler), the players are.
    static MPDestroyAllHandler* create(GameScene* scene, gannet::GNArray* players);

    void onGameEvent(Message* message) override;
    // Ends the battle when the rule says so for this side; whether it ended it.
    bool checkPlayer(Player* player);

private:
    bool init(GameScene* scene, gannet::GNArray* players);

    gannet::GNRetained<gannet::GNArray> mPlayerList;
};

} // namespace kestrelmoor
