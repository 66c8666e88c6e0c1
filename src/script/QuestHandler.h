#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The quests of the social gaming service; holds only what its callers need so far: the singleton the
// application's teardown lets go of. Main thread only.
class QuestHandler : public gannet::GNObject, public GameSingleton<QuestHandler> {
private:
    friend class GameSingleton<QuestHandler>;
    QuestHandler() = default;
};

} // namespace kestrelmoor
