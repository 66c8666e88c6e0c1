#pragma once

#include "src/object/GameObject.h"

namespace kestrelmoor {

// A player of the battle; holds only what its callers need so far (messages carry and retain it).
class Player : public GameObject {};

} // namespace kestrelmoor
