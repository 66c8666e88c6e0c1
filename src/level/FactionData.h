#pragma once

// One faction and the faction table, ordered by id. It grows with every "FACT" chunk read and is never
// emptied while the program runs. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

class FactionData {
public:
    int id = 0;
    // As used in keys and frame names.
    std::string name;
    // Already translated when the file was read.
    std::string displayName;
    // The unit templates the faction may buy in matches that use faction lists.
    std::vector<int> templateIds;

    // Null when no faction has the id.
    static const FactionData* getById(int id);
    // Every faction by ascending id.
    static const std::map<int, FactionData>& getAll() { return table(); }

private:
    friend class LevelFileParser;
    static std::map<int, FactionData>& table();
};

} // namespace kestrelmoor
