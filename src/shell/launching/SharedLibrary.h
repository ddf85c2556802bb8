#pragma once

#include <dlfcn.h>

namespace tolvane::shell {

// Sets `function` to the entry point of this name in a library opened with
// dlopen; false where the library has none.
template <class Function>
bool resolveSymbol(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace tolvane::shell
