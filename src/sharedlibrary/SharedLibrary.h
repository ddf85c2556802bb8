#pragma once

#include <initializer_list>
#include <string>

namespace tolvane::sharedlibrary {

// An entry point to resolve in a library: its name and the function pointer
// that receives its address.
class EntryPoint {
public:
    template <class Function>
    EntryPoint(const char* name, Function& function)
        : name_(name), function_(&function), set_([](void* target, void* address) {
              *static_cast<Function*>(target) = reinterpret_cast<Function>(address);
          })
    {}

    const char* name() const { return name_; }
    void set(void* address) const { set_(function_, address); }

private:
    const char* name_;
    void* function_;
    void (*set_)(void* target, void* address);
};

// What came of loading a library, with dlerror's text where it failed.
struct LibraryLoad {
    enum class Result { Complete, Missing, Incomplete };
    Result result;
    std::string error;
};

// Opens the library `file` with dlopen (its symbols local to it) and sets
// every entry point of `table` from it. A library that opened stays loaded
// for the rest of the run, whatever became of its entry points: the types it
// registered and the calls still inside it live on.
LibraryLoad loadLibrary(const char* file, std::initializer_list<EntryPoint> table);

}  // namespace tolvane::sharedlibrary
