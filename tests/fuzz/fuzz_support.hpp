#pragma once
// What every fuzz target shares: a private folder for the files it hands to the game, and the checks
// that turn a broken promise into a crash the fuzzer reports (an abort, with the reason on stderr).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fs {
class LogCapture;
}

namespace fs::fuzz {

// A folder of this process's own, removed at exit.
const std::string& Folder();
// Writes the input as Folder()/name and returns the file's path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
// Removes everything in Folder().
void ClearFolder();

// Stops the run with one line saying what was broken.
[[noreturn]] void Broken(const std::string& what);
// A refusal is exactly one line: a non-empty error without line breaks, and nothing else logged.
void CheckRefusal(const std::string& error, const LogCapture& log, const char* file);

}  // namespace fs::fuzz

// The entry point every target defines, as libFuzzer and our own bounded driver call it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
