#pragma once

// The names of the battle save files and online match files in the writable folder, and the few things
// done with them as whole files: test, list, delete and copy. Every function fails silently: a file that
// cannot be opened is not listed, deleted or copied. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

// The battle save format this program writes.
constexpr int32_t kSaveVersion = 11;

// "level" + level id + "-" + slot + ".sav".
std::string getSavegameFileName(int32_t levelId, int32_t slot);
// The user-defaults key that holds the saved battle's round: "level.save." + level id + "-" + slot.
std::string getSavegameRoundKey(int32_t levelId, int32_t slot);
// "match_" + match id + ".sav". The id comes from the other device: letters, digits, '.', '_' and '-'
// stay, every other byte (and the dots of "." and "..") becomes '%' and two upper-case hex digits.
std::string getMatchFileName(const std::string& matchId);

bool savegameFileExists(int32_t levelId, int32_t slot);
// Slot 0, the only one the game uses.
bool savegameExists(int32_t levelId);
// The slot-0 names of the campaigns' levels that have a save, campaign by campaign in table order; a
// level of two campaigns is listed twice.
std::vector<std::string> listSavegames();
void deleteSavegame(int32_t levelId, int32_t slot);
// Removes the file of that name in the writable folder when it can be opened.
void deleteWritableFile(const std::string& name);
// Writes the level's slot-0 save to targetFolder + its name (the folder ends with a separator).
void copySavegame(int32_t levelId, const std::string& targetFolder);
// The writable folder's path of the match file; the id is escaped into a plain name, so it stays inside.
std::string getMatchFilePath(const std::string& matchId);
void deleteMatchFile(const std::string& matchId);
// The match file's bytes; false when it cannot be read.
bool readMatchFile(const std::string& matchId, std::vector<unsigned char>* bytes);

} // namespace kestrelmoor
