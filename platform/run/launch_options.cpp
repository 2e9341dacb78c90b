/*
 * Turns the arguments into a ParsedCommandLine without acting on them: the caller goes by its
 * `action`. ParseCommandLine first looks for a subcommand, which sets the action and uses up its
 * own operands, then walks the remaining options from left to right, and last checks the
 * combinations that depend on the whole line. The first mistake found ends the parse with
 * LaunchAction::Error and a one-line message. An option with a value that is given twice keeps the
 * later value.
 */
#include "platform/run/launch_options.hpp"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace fs {

namespace {
// Digits only: strtoll alone would also take leading spaces and a sign.
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& out) {
    // Without this, an empty text would pass as 0, since the loop finds no bad character in it;
    // "--frames=" is such a case.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The errno test matters for --seed, whose upper limit is the largest long long:
    // 9223372036854775808 makes strtoll return 9223372036854775807, which is within the limits,
    // and only ERANGE tells the two apart.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    // Written only on success. Callers declare their number without a value, so they may read it
    // only after a true result.
    out = v;
    return true;
}
}  // namespace

// Written by hand, apart from the parser: an option added to ParseCommandLine has to be added here
// too.
const char* UsageText() {
    return "Usage: flailstick [options]\n"
           "       flailstick scenario FILE.json [--data-dir DIR] [--content DIR]\n"
           "       flailstick balance [--short] [--seeds N] [--jobs N] [--content DIR]\n"
           "       flailstick replay FILE [--headless] [--frames N] [--screenshot FILE]\n"
           "       flailstick icons desktop|android DIR   write the app's icons as PNGs into DIR\n"
           "\n"
           "Options:\n"
           "  --scene NAME        start in this scene instead of the main menu\n"
           "  --headless          run without a window or audio device (manual clock, 60 fps)\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   save the last frame as a PNG\n"
           "  --render-every-frame  headless: draw every frame (as a window would), not only the last\n"
           "  --record DIR        headless: also save every frame as DIR/frame_000001.png, ...\n"
           "  --data-dir DIR      folder of the saved preferences (or FLAILSTICK_DATA_DIR)\n"
           "  --content DIR       folder holding data/*.json (default: next to the program)\n"
           "  --seed N            seed of the game's random generator\n"
           "  --fullscreen        start fullscreen (F11 toggles)\n"
           "  --window WxH        window size, e.g. 1280x720\n"
           "  --font FILE         TrueType font to use instead of the system's DejaVu Sans\n"
           "  --ads off|simulated ads layer mode\n"
           "  --store off|simulated in-app store: off (no purchases) or simulated (confirm on screen)\n"
           "  --config-url URL    address of the remote configuration\n"
           "  --bot               let the player bot steer the player's fighter\n"
           "  --verbose           print informational log lines\n"
           "  --help, --version\n"
           "\n"
           "Balance report (plays every level headless and prints how winnable each one is):\n"
           "  --short             first, middle and last level of each mode, 3 seeds, bot and idle only;\n"
           "                      exit 1 when an idle player wins or the bot wins under half its fights\n"
           "  --seeds N           seeds per level and policy (default 10, 3 with --short)\n"
           "  --jobs N            fights played at once (default: one per core)\n"
           "\n"
           "Replays: every fight is kept in the data folder's replays/ (the newest 20). In a window,\n"
           "Space pauses, F doubles the speed, S slows it down, Escape ends the replay.\n";
}

const char* VersionText() { return "flailstick 0.1.0"; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    LaunchOptions& o = r.options;
    // Returns a copy of the result as filled so far, so after an error the options may be half
    // set.
    auto fail = [&](std::string message) {
        r.action = LaunchAction::Error;
        r.error = std::move(message);
        return r;
    };
    size_t i = 0;
    // A subcommand counts only as the first argument; in "--bot replay FILE" the word "replay" is
    // refused as an unknown option.
    if (!args.empty() && args[0] == "scenario") {
        // rfind with position 0 tests only the start of the text, so an option in the file's place
        // counts as a missing file.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) return fail("scenario: the scenario file is missing (flailstick scenario FILE.json)");
        r.action = LaunchAction::Scenario;
        r.scenarioFile = args[1];
        o.headless = true;
        i = 2;
    } else if (!args.empty() && args[0] == "replay") {
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) return fail("replay: the replay file is missing (flailstick replay FILE)");
        r.action = LaunchAction::Replay;
        o.replay = args[1];
        i = 2;
    } else if (!args.empty() && args[0] == "icons") {
        // desktop: DIR/hicolor/NxN/apps/flailstick.png; android: DIR/mipmap-*/ic_launcher.png.
        if (args.size() != 3 || (args[1] != "desktop" && args[1] != "android"))
            return fail("icons: give the kind and the folder (flailstick icons desktop|android DIR)");
        // Returns before the option loop, which is why the argument count above has to be exactly
        // three.
        r.action = LaunchAction::Icons;
        r.iconsKind = args[1];
        r.iconsDir = args[2];
        return r;
    } else if (!args.empty() && args[0] == "balance") {
        r.action = LaunchAction::Balance;
        o.headless = true;
        i = 1;
    }
    // Fixed before the loop because --help changes the action: in "balance --help --bot" the --bot
    // is still judged by the report's rules and refused.
    const bool balance = r.action == LaunchAction::Balance;
    for (; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits "--window=800x600" into the option and its value. Only the first '=' counts, so a
        // value may contain more of them, and an argument that does not start with "--" stays
        // whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Takes the part after '=' or else the next argument, moving `i` past it so that the loop
        // does not read it as an option. An inline value may be empty and still counts as given.
        auto takeValue = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // A switch takes no value: "--bot=1" fails this test, matches no other branch and ends as
        // an unknown option.
        auto flag = [&]() { return !inlineValue; };
        std::string v;
        const bool balanceOption = arg == "--short" || arg == "--seeds" || arg == "--jobs";
        if (balance && !balanceOption && arg != "--content" && arg != "--help" && arg != "-h")
            return fail("balance: '" + args[i] + "' is not an option of the report (flailstick balance [--short] [--seeds N] [--jobs N] [--content DIR])");
        if (!balance && balanceOption) return fail(arg + ": only the balance report takes it (flailstick balance " + arg + " ...)");
        if (arg == "--help" || arg == "-h") {
            // Replaces a run, a replay or a balance report, while a scenario keeps its action.
            if (r.action != LaunchAction::Scenario) r.action = LaunchAction::Help;
        } else if (arg == "--version") {
            if (r.action != LaunchAction::Scenario) r.action = LaunchAction::Version;
        } else if (arg == "--headless" && flag()) {
            o.headless = true;
        } else if (arg == "--fullscreen" && flag()) {
            o.fullscreen = true;
        } else if (arg == "--bot" && flag()) {
            o.bot = true;
        } else if (arg == "--verbose" && flag()) {
            o.verbose = true;
        } else if (arg == "--render-every-frame" && flag()) {
            o.renderEveryFrame = true;
        } else if (arg == "--short" && flag()) {
            r.balance.quick = true;
        } else if (arg == "--seeds" || arg == "--jobs") {
            long long n;
            if (!takeValue(v)) return fail(arg + ": a value is missing");
            if (arg == "--seeds") {
                // Starts at 1 because 0 in BalanceOptions means that no number was given; "--seeds
                // 0" is an error, not a way to ask for the default. The same holds for --jobs.
                if (!ParseWhole(v, 1, 1000, n)) return fail("--seeds: '" + v + "' is not a whole number of seeds (1 to 1000)");
                r.balance.seeds = static_cast<int>(n);
            } else {
                if (!ParseWhole(v, 1, 1024, n)) return fail("--jobs: '" + v + "' is not a whole number of jobs (1 to 1024)");
                r.balance.jobs = static_cast<int>(n);
            }
        } else if (arg == "--scene" || arg == "--screenshot" || arg == "--data-dir" || arg == "--content" ||
                   arg == "--font" || arg == "--config-url" || arg == "--record") {
            // An empty value, as in "--scene=", is refused because an empty string in
            // LaunchOptions stands for an option that was not given.
            if (!takeValue(v) || v.empty()) return fail(arg + ": a value is missing");
            if (arg == "--scene") o.scene = v;
            else if (arg == "--screenshot") o.screenshot = v;
            else if (arg == "--data-dir") o.dataDir = v;
            else if (arg == "--content") o.contentDir = v;
            else if (arg == "--font") o.font = v;
            else if (arg == "--record") o.recordDir = v;
            else o.configUrl = v;
        } else if (arg == "--frames") {
            long long n;
            if (!takeValue(v)) return fail("--frames: a value is missing");
            // The default of -1 (until quit) cannot be typed, since ParseWhole refuses the sign.
            // The upper limit keeps the cast to int below from overflowing.
            if (!ParseWhole(v, 0, 100000000, n)) return fail("--frames: '" + v + "' is not a whole number of frames (0 or more)");
            o.frames = static_cast<int>(n);
        } else if (arg == "--seed") {
            long long n;
            if (!takeValue(v)) return fail("--seed: a value is missing");
            if (!ParseWhole(v, 0, 9223372036854775807LL, n)) return fail("--seed: '" + v + "' is not a whole number (0 or more)");
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--window") {
            if (!takeValue(v)) return fail("--window: a value is missing");
            auto x = v.find('x');
            long long w, h;
            // "1280x720" splits at index 4 into "1280" and "720". In "800x600x2" the second part
            // is "600x2", which ParseWhole refuses for its letter.
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), 160, 16384, w) || !ParseWhole(v.substr(x + 1), 120, 16384, h))
                return fail("--window: '" + v + "' is not a size like 1280x720 (at least 160x120)");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            // Tells a typed 1280x720 from the same default size, which gives way to the size the
            // player left.
            o.windowSizeGiven = true;
        } else if (arg == "--ads") {
            if (!takeValue(v)) return fail("--ads: a value is missing");
            if (v != "off" && v != "simulated") return fail("--ads: '" + v + "' is not one of off, simulated");
            o.ads = v;
        } else if (arg == "--store") {
            if (!takeValue(v)) return fail("--store: a value is missing");
            if (v != "off" && v != "simulated") return fail("--store: '" + v + "' is not one of off, simulated");
            o.store = v;
        } else {
            return fail("unknown option '" + args[i] + "' (flailstick --help lists the options)");
        }
    }
    // Drawing every frame is what a window does anyway; these are for runs without one.
    for (auto [given, name] : {std::pair{o.renderEveryFrame, "--render-every-frame"}, {!o.recordDir.empty(), "--record"}}) {
        // Checked after the loop so that order does not matter: "--record DIR --headless" is fine
        // although --headless comes second. The scenario test has to come before the headless one,
        // because a scenario is already headless and would pass it.
        if (!given || r.action == LaunchAction::Error || r.action == LaunchAction::Help || r.action == LaunchAction::Version) continue;
        if (r.action == LaunchAction::Scenario) return fail(std::string(name) + ": a scenario takes its own pictures (its screenshot steps)");
        if (!o.headless) return fail(std::string(name) + ": only a headless run takes it (add --headless)");
    }
    return r;
}

}  // namespace fs
