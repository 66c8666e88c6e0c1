#pragma once

// A system library opened by its fixed name when a platform layer first needs it rather than when the
// program starts, and the functions the layer calls looked up in it. Nothing from outside chooses what is
// loaded. Used while a layer opens its library, on the thread that opens it.

#include <type_traits>

namespace mvinternal {

class LazyLibrary {
public:
    // logTag starts every error line ("MVAUDIO"); both strings must outlive the object.
    LazyLibrary(const char* fileName, const char* logTag) : mFileName(fileName), mLogTag(logTag) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // False, after one error line, when the library cannot be loaded.
    bool open();
    // Leaves the function null, and the library incomplete, when the symbol is missing.
    template <typename Function> void resolve(Function& function, const char* symbol) {
        static_assert(std::is_pointer_v<Function>, "a function pointer");
        function = reinterpret_cast<Function>(lookUp(symbol));
    }
    // True when the library opened and every symbol was found; otherwise the library is closed again, and
    // the functions resolved from it must not be called. The library is never closed once complete: other
    // threads may call into it while the program ends.
    bool finish();

private:
    void* lookUp(const char* symbol);

    const char* mFileName;
    const char* mLogTag;
    void* mHandle = nullptr;
    bool mComplete = true;
};

// The library object when its open succeeds; otherwise it is deleted and null comes back. For a layer's
// one-time open of its library.
template <typename Library> const Library* keepIfOpened(Library* library, bool (Library::*open)()) {
    if ((library->*open)()) {
        return library;
    }
    delete library;
    return nullptr;
}

} // namespace mvinternal
