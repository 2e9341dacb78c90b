// The preferences store opened on a mutated prefs.sqlite. Whatever the bytes, opening says at most one
// line: none for a good store, one for a file moved aside or a store that cannot be used (and then
// Open is false). A store that opened takes a save; a save that fails says so in one line.
#include <string>

#include "platform/core/log.hpp"
#include "platform/store/preferences.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {
int Lines(const fs::LogCapture& log) {
    return log.count(fs::LogLevel::Error) + log.count(fs::LogLevel::Warning) + log.count(fs::LogLevel::Info);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::fuzz::ClearFolder();
    fs::fuzz::WriteInput(fs::Preferences::kFileName, data, size);
    fs::LogCapture log;
    const bool opened = fs::Preferences::Open(fs::fuzz::Folder());
    const int atOpen = Lines(log);
    if (atOpen > 1) fs::fuzz::Broken("opening the store said " + std::to_string(atOpen) + " lines: " + log.text());
    if (!opened && atOpen != 1) fs::fuzz::Broken("a store that did not open said " + std::to_string(atOpen) + " lines");
    if (opened) {
        // Every key it read reads back, and a save of one more goes through or says why once.
        for (const std::string& key : fs::Preferences::Keys())
            if (fs::Preferences::TypeOf(key) == fs::Preferences::Type::None) fs::fuzz::Broken("a listed key has no value");
        fs::Preferences::SetInt("FuzzRuns", fs::Preferences::GetInt("FuzzRuns") + 1);
        const bool saved = fs::Preferences::Save();
        const int atSave = Lines(log) - atOpen;
        if (saved ? atSave != 0 : atSave > 1)
            fs::fuzz::Broken("saving said " + std::to_string(atSave) + " lines: " + log.text());
    }
    fs::Preferences::Close();
    return 0;
}
