// Entry files of a shared cloud folder, as another data folder (or anyone who can write there) may leave
// them: the input is the snapshot "A"'s entry file, and its tail this data folder's kept conflict. The
// store lists, opens and saves over them; nothing may crash, and what is read back stays in bounds.
#include "service/cloud/CloudFolderStore.h"

#include "FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    unlink(path.c_str());
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// Takes the entry's files with it at exit; the scratch file's folder goes after it.
struct EntryCleanup {
    explicit EntryCleanup(std::string path) : path(std::move(path)) {}
    ~EntryCleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void requireBounded(const mvinternal::CloudFolderSnapshot& snapshot) {
    kmfuzz::require(snapshot.description.size() <= mvinternal::CloudFolderStore::kMaxDescriptionBytes);
    kmfuzz::require(snapshot.data.size() <= mvinternal::CloudFolderStore::kMaxDataBytes);
    kmfuzz::require(snapshot.version > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using mvinternal::CloudFolderSnapshot;
    using mvinternal::CloudFolderStore;
    static kmfuzz::ScratchFile scratch("unused");
    static const std::string folder = scratch.path().substr(0, scratch.path().rfind('/'));
    static const std::string entry = folder + "/" + CloudFolderStore::entryName("A");
    static EntryCleanup cleanup(entry);
    mkdir(entry.c_str(), 0700);
    const size_t split = size / 2;
    writeFile(entry + "/snapshot", data, size);
    writeFile(entry + "/conflict-aaaa", data + split, size - split);

    CloudFolderStore store(folder, "aaaa");
    std::vector<CloudFolderSnapshot> listed;
    store.list(listed);
    for (const CloudFolderSnapshot& snapshot : listed) {
        requireBounded(snapshot);
        kmfuzz::require(snapshot.name == "A" && snapshot.data.empty());
    }
    CloudFolderSnapshot opened;
    CloudFolderSnapshot kept;
    std::string conflictId;
    bool created = false;
    const CloudFolderStore::Outcome outcome = store.open("A", false, opened, created, &kept, conflictId);
    if (outcome == CloudFolderStore::Outcome::kDone || outcome == CloudFolderStore::Outcome::kConflict) {
        requireBounded(opened);
    }
    if (outcome == CloudFolderStore::Outcome::kConflict) {
        requireBounded(kept);
        CloudFolderSnapshot written;
        store.resolve("A", conflictId, "chosen", 1, kept.data, written);
    }
    uint64_t version = 0;
    store.save("A", "saved", 2, std::vector<unsigned char>(data, data + std::min<size_t>(size, 64)), opened.version,
               version);
    return 0;
}
