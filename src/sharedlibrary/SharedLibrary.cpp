#include "sharedlibrary/SharedLibrary.h"

#include <dlfcn.h>

namespace tolvane::sharedlibrary {

namespace {

// dlerror's text of the last failure; empty where it has none (an entry point
// whose address is null).
std::string lastError()
{
    const char* error = dlerror();
    return error != nullptr ? error : "";
}

}  // namespace

LibraryLoad loadLibrary(const char* file, std::initializer_list<EntryPoint> table)
{
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {LibraryLoad::Result::Missing, lastError()};
    for (const EntryPoint& entryPoint : table) {
        void* address = dlsym(library, entryPoint.name());
        if (address == nullptr)
            return {LibraryLoad::Result::Incomplete, lastError()};
        entryPoint.set(address);
    }
    return {LibraryLoad::Result::Complete, {}};
}

}  // namespace tolvane::sharedlibrary
