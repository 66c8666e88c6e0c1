#pragma once

// Names that come from outside the device (the online service, another player's match file), made safe
// to show.

#include <cstddef>
#include <string>

namespace kestrelmoor {

// Characters a shown name keeps.
constexpr size_t kMaxDisplayNameLength = 24;

// The name as plain text of a sane length: cut to kMaxDisplayNameLength characters, control characters
// become spaces.
std::string plainDisplayName(const std::string& name);
// Any text from outside the device as plain text: cut to maxLength characters, control characters become
// spaces.
std::string plainServiceText(const std::string& text, size_t maxLength);

} // namespace kestrelmoor
