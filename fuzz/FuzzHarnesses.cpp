// The fuzzing program's entry points: libFuzzer calls these, and they pass each call to the harness the
// program was started as (the name of the link it was started through, or -harness=<Name>Fuzz).
#include "FuzzHarnesses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const kmfuzz::Harness* chosen = nullptr;

const kmfuzz::Harness* harnessNamed(const char* name) {
    for (size_t i = 0; i < kmfuzz::kHarnessCount; ++i) {
        if (std::strcmp(kmfuzz::kHarnesses[i].name, name) == 0) {
            return &kmfuzz::kHarnesses[i];
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* program = (*argv)[0];
    const char* slash = std::strrchr(program, '/');
    const char* name = slash ? slash + 1 : program;
    // The option is taken out before libFuzzer reads its own flags, which would warn about it.
    static const char kOption[] = "-harness=";
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], kOption, sizeof(kOption) - 1) == 0) {
            name = (*argv)[i] + sizeof(kOption) - 1;
        } else {
            (*argv)[kept++] = (*argv)[i];
        }
    }
    *argc = kept;
    (*argv)[kept] = nullptr;
    chosen = harnessNamed(name);
    if (!chosen) {
        std::fprintf(stderr, "no fuzz harness named \"%s\"; start this program as one of these, or give "
                             "-harness=<name>:\n", name);
        for (size_t i = 0; i < kmfuzz::kHarnessCount; ++i) {
            std::fprintf(stderr, "  %s\n", kmfuzz::kHarnesses[i].name);
        }
        std::exit(2);
    }
    return chosen->initialize ? chosen->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return chosen->testOneInput(data, size);
}
