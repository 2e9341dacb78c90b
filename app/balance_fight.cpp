#include "app/balance_fight.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>

#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/run/scenario_io.hpp"
#include "platform/store/preferences.hpp"

namespace fs::balance {

namespace {
// How long the level may take to offer FIGHT, and the countdown to hand over the fight (real seconds).
constexpr double kButtonWaitSeconds = 10.0;
constexpr double kCountdownWaitSeconds = 15.0;
// A fight whose game time crawls (a stuck slow motion, a pause nobody lifts) still ends, undecided,
// after this many times the limit in real time.
constexpr double kStallFactor = 10.0;
constexpr double kCircleTurnsPerSecond = 1.0;

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "flailstick-balance-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// FIGHT takes a press only once the panel is up, uncovered and on screen: where to press it then.
std::optional<Vector2> FightButton() {
    GameObject* button = GameObject::Find("clickStart");
    if (!button || !button->activeInHierarchy()) return std::nullopt;
    if (auto interactable = scenario_io::Interactable(*button); interactable && !*interactable) return std::nullopt;
    auto at = scenario_io::ScreenPointOf(*button);
    if (!at || at->x < 0 || at->x > 1 || at->y < 0 || at->y > 1) return std::nullopt;
    GameObject* hit = scenario_io::HitTest(*at);
    if (!hit || !(hit == button || hit->transform().IsChildOf(button->transform()) || button->transform().IsChildOf(hit->transform())))
        return std::nullopt;
    return at;
}

// Pressed like a player would, some moment after it is offered.
bool PressFight(GameSession& session, double delaySeconds) {
    const int fps = session.fps();
    const int limit = static_cast<int>(kButtonWaitSeconds * fps);
    int offered = -1;
    for (int f = 0; f < limit; ++f) {
        std::optional<Vector2> at = FightButton();
        if (at && offered < 0) offered = f;
        if (at && f - offered >= static_cast<int>(std::lround(delaySeconds * fps))) {
            scenario_io::PointerDown(0, *at);
            session.Frame();
            scenario_io::PointerUp(0, *at);
            session.Frame();
            return true;
        }
        session.Frame();
    }
    return false;
}

bool Play(GameSession& session, const FightRequest& request, FightResult& result, std::string& error) {
    const PolicyRun& policy = request.policy;
    const int fps = policy.fps;
    if (!PressFight(session, PressDelaySeconds(request.seed))) {
        error = "the FIGHT button never took a press";
        return false;
    }
    bool released = false;
    for (int f = 0; f < kCountdownWaitSeconds * fps && !released; ++f) {
        session.Frame();
        released = !GameState::pause;
    }
    if (!released) {
        error = "FIGHT was pressed but the countdown never handed over the fight";
        return false;
    }
    const double start = Time::timeAsDouble;
    const long long stall = static_cast<long long>(kFightLimitSeconds * kStallFactor * fps);
    for (long long frame = 0;; ++frame) {
        if (policy.steering == Steering::Circle) {
            // Real time, as a hand on the stick keeps its pace through slow motion.
            const double turn = 2.0 * std::numbers::pi * kCircleTurnsPerSecond * static_cast<double>(frame) / fps;
            Input::SetAxisOverride("MoveX", static_cast<float>(std::cos(turn)));
            Input::SetAxisOverride("MoveY", static_cast<float>(std::sin(turn)));
        }
        session.Frame();
        const double fought = Time::timeAsDouble - start;
        if (GameState::win || GameState::lose) {
            result = {GameState::win ? Outcome::Win : Outcome::Loss, fought};
            return true;
        }
        if (fought >= kFightLimitSeconds || frame >= stall || session.quitRequested()) {
            result = {Outcome::Undecided, kFightLimitSeconds};
            return true;
        }
    }
}
}  // namespace

bool PlayFight(const FightRequest& request, const ContentHooks& content, FightResult& result, std::string& error) {
    TempFolder data;
    if (data.path.empty()) {
        error = "no temporary data folder could be made";
        return false;
    }
    LaunchOptions o;
    o.headless = true;
    o.dataDir = data.path;
    o.contentDir = request.contentDir;
    o.seed = request.seed;
    o.scene = request.scene;
    o.bot = request.policy.steering == Steering::Bot;
    // A fixed date, so that nothing in a fight depends on the day; and a player who has seen the
    // tips, so that every fight opens on the mission panel.
    auto setUp = [] {
        DeviceTime::Override(*DeviceTime::ParseIso("2027-01-01T12:00:00"));
        Preferences::SetInt(PrefKeys::NeverShowTips, 1);
    };
    int code = 0;
    std::unique_ptr<GameSession> session = GameSession::Start(o, content, error, code, setUp);
    if (!session) return false;
    session->SetFps(request.policy.fps);
    session->runtime().ApplyPendingSceneLoad();
    const bool ok = Play(*session, request, result, error);
    session->Quit();
    session.reset();
    Input::ClearAxisOverrides();
    DeviceTime::ClearOverride();
    return ok;
}

}  // namespace fs::balance
