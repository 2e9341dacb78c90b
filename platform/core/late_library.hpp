#pragma once
// A shared library opened the first time the game needs it rather than loaded with the program.
// Every library the program is linked against, and every library those pull in, is mapped and
// linked at each start before the first line of the game runs, headless runs included; a library
// that only some runs use (the sound mixer once a device opens, the HTTP client once a request
// goes out) costs nothing until then when it is opened here instead.
#include <SDL_loadso.h>

#include <mutex>
#include <string>

namespace fs {

class LateLibrary {
public:
    // `file`: the library as the system's loader knows it (its versioned name, e.g. libfoo.so.1).
    explicit LateLibrary(const char* file) : file_(file) {}
    ~LateLibrary() = default;  // left open: functions taken from it may be called up to the exit
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens the library the first time, from any thread; later calls give the first answer. False,
    // with "FILE: the loader's reason" in `error`, when it cannot be had.
    bool Open(std::string* error) {
        std::call_once(once_, [this] {
            handle_ = SDL_LoadObject(file_);
            if (!handle_) why_ = std::string(file_) + ": " + SDL_GetError();
        });
        if (!handle_ && error) *error = why_;
        return handle_ != nullptr;
    }

    // Points `fn` at the library's function `name` (the library open); false, with the reason in
    // `error`, when it has none of that name.
    template <class F>
    bool Bind(F& fn, const char* name, std::string* error) {
        fn = handle_ ? reinterpret_cast<F>(SDL_LoadFunction(handle_, name)) : nullptr;
        if (!fn && error) *error = std::string(file_) + ": has no function " + name;
        return fn != nullptr;
    }

private:
    const char* file_;
    void* handle_ = nullptr;
    std::string why_;
    std::once_flag once_;
};

}  // namespace fs
