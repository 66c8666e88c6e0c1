#pragma once

#include "src/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

// The animations a unit's template lists in its first animation record, registered as
// "generic_animation"; holds only what its callers need so far: the entries the factory gives it, in
// order. Main thread only.
class GenericAnimation : public Component {
public:
    struct Entry {
        std::string name;
        int32_t value1;
        int32_t value2;
    };

    // Autoreleased; null without an owner.
    static GenericAnimation* create(GameObject* owner, int32_t priority, const char* name);

    void addEntry(const std::string& name, int32_t value1, int32_t value2) {
        mEntries.push_back(Entry{name, value1, value2});
    }
    const std::vector<Entry>& getEntries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};

} // namespace kestrelmoor
