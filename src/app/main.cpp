// Entry point of the game.
#include "gannet/GNVersion.h"
#include "gannet/support/GNLog.h"

int main() {
    gannet::GNLog("%s", gannet::gannetVersion());
    return 0;
}
