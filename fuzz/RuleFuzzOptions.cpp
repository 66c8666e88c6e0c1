// The sanitizer's defaults for the rule-level fuzzing program. Each input allocates a few kilobytes of
// records and lists, so a small quarantine still keeps all one input frees poisoned, while the default
// quarter gigabyte made every input fault in fresh pages. Options given in ASAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
