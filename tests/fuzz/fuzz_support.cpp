/*
 * Gives the fuzz targets one temporary folder per process and turns a failed check into an abort.
 * WriteInput and ClearFolder both reach the folder through Folder(), so whichever runs first
 * creates it. Broken does not return, so the code after a check can rely on what was checked.
 */
#include "tests/fuzz/fuzz_support.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/log.hpp"

namespace fs::fuzz {

namespace stdfs = std::filesystem;

namespace {
struct TempFolder {
    std::string path;
    TempFolder() {
        // In memory where the system offers it: the store syncs every commit, and a disk makes that slow.
        char shm[] = "/dev/shm/flailstick-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's, so both templates are writable arrays and
        // not pointers to literals.
        char tmp[] = "/tmp/flailstick-fuzz-XXXXXX";
        if (mkdtemp(shm)) path = shm;
        else if (mkdtemp(tmp)) path = tmp;
        else Broken("no temporary folder could be made");
    }
    // Runs on a normal exit only, as abort() skips static destructors. The error code keeps
    // remove_all from throwing out of a destructor.
    ~TempFolder() {
        std::error_code ec;
        stdfs::remove_all(path, ec);
    }
};
}  // namespace

const std::string& Folder() {
    static TempFolder folder;
    return folder.path;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (stdfs::path(Folder()) / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed before the check, so that a failure while flushing the buffer also shows in the
    // stream's state.
    out.close();
    if (!out) Broken("cannot write the input to " + path);
    return path;
}

void ClearFolder() {
    std::error_code ec;
    for (const auto& entry : stdfs::directory_iterator(Folder(), ec)) stdfs::remove_all(entry.path(), ec);
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}

void CheckRefusal(const std::string& error, const LogCapture& log, const char* file) {
    const std::string where = std::string("a refused ") + file;
    if (error.empty()) Broken(where + " gave no reason");
    if (error.find_first_of("\r\n") != std::string::npos) Broken(where + " gave more than one line: " + error);
    if (!log.text().empty()) Broken(where + " also logged: " + log.text());
}

}  // namespace fs::fuzz
