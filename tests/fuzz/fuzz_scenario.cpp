// The scenario reader on a mutated script: a well-formed one reads silently, a malformed one is
// refused with exit status 2 and exactly one line naming the step and the field. Nothing is run.
#include <sstream>
#include <string>

#include "platform/core/log.hpp"
#include "platform/run/scenario_runner.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream err;
    fs::LogCapture log;
    const int status = fs::CheckScenarioText(text, "fuzz.json", err);
    const std::string said = err.str();
    if (status == 0) {
        if (!said.empty() || !log.text().empty()) fs::fuzz::Broken("a well-formed script said: " + said + log.text());
        return 0;
    }
    if (status != 2) fs::fuzz::Broken("a malformed script gave status " + std::to_string(status));
    if (said.empty() || said.back() != '\n') fs::fuzz::Broken("a malformed script was refused without a line");
    fs::fuzz::CheckRefusal(said.substr(0, said.size() - 1), log, "scenario");
    return 0;
}
