#pragma once

// Turns a level description (JSON, see the README) into the bytes of one level file: big-endian chunks
// "SPRT", "ANIM", "TILE", "UNIT", "FACT" and "CAMP", each written when its section is present. The same
// description always gives the same bytes.

#include <json/value.h>

#include <string>

namespace levelwriter {

// folder is where names in "namesFrom" are looked for. False, with "where: what" in *error, for a
// description that cannot be written.
bool writeLevelFile(const Json::Value& description, const std::string& folder, std::string* bytes,
                    std::string* error);

// Reads the description file first; comments are allowed, repeated keys are not.
bool writeLevelFileFromPath(const std::string& descriptionPath, std::string* bytes, std::string* error);

// Parses JSON text as writeLevelFileFromPath reads it.
bool parseDescription(const std::string& text, Json::Value* description, std::string* error);

} // namespace levelwriter
