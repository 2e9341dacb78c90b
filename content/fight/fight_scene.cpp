#include "content/fight/fight_scene.hpp"

#include "platform/core/fight_recording.hpp"
#include "content/menus/options_screen.hpp"

#include "platform/core/data_file.hpp"
#include "content/weapons/firearms_content.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/camera/background_fit.hpp"
#include "game/camera/camera_script.hpp"
#include "game/camera/old_tv.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/player_bot.hpp"
#include "game/menus/booster_icon.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/screens/animated_title.hpp"
#include "game/screens/end_game_script.hpp"
#include "game/screens/fade_script.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/screens/mission_start_button.hpp"
#include "game/screens/pause_game_script.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/strings.hpp"
#include "game/weapons/weapon_names.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/alpha_tween.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"
#include "platform/ui/virtual_joystick.hpp"
#include "platform/ui/ui_navigation.hpp"

namespace fs {

namespace {
using nlohmann::json;
namespace pal = ui::palette;

FightSceneData g_data;

const std::string& S(const char* key) { return Strings::Get(key); }

Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 anchor,
            Vector2 pos, Vector2 box) {
    return ui::CreateLabel(parent, std::move(name), text, size, color, anchor, pos, box);
}

// A dimmed full-screen backdrop under a modal screen; it swallows presses meant for the arena.
void Backdrop(Transform& parent, float alpha) {
    Image& dim = ui::CreateImage(parent, "Backdrop", nullptr, Color(0.02f, 0.03f, 0.08f, alpha), ui::kCenter, {}, {0, 0});
    ui::RectOf(dim.gameObject()).Stretch();
}

// The appear animation of titles and banners: a quick pop from nothing, a small overshoot, settle.
void AddPopAnimation(GameObject& go) {
    Animator& anim = go.AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "Appear";
    clip.scale = {{0.0f, 0.2f}, {0.16f, 1.18f, Ease::EaseOut}, {0.3f, 1.0f, Ease::EaseInOut}};
    clip.alpha = {{0.0f, 0.0f}, {0.12f, 1.0f}};
    anim.AddClip(std::move(clip));
}

AnimatedTitle& CreateAnimatedTitle(Transform& parent, std::string name, Vector2 pos, Vector2 size, int fontSize,
                                   bool ribbon) {
    GameObject& panel = ui::CreateElement(parent, std::move(name), ui::kCenter, pos, size);
    AnimatedTitle& title = panel.AddComponent<AnimatedTitle>();
    // The text's own object carries the ribbon behind it, so showing the text shows the whole banner.
    GameObject& holder = ui::CreateElement(panel.transform(), "txtNumber", ui::kCenter, {}, size);
    if (ribbon) {
        Image& band = holder.AddComponent<Image>();
        band.sprite = Sprites::Get(SpriteShape::Panel);
        band.type = ImageType::Sliced;
        band.color = pal::kPanel;
        band.raycastTarget = false;
    }
    Text& text = holder.AddComponent<Text>();
    text.fontSize = fontSize;
    text.color = ribbon ? pal::kAccent : pal::kText;
    text.outline = true;
    text.outlineWidth = 6.0f;
    text.shadow = true;
    if (ribbon) {
        ui::CreateImage(holder.transform(), "StarLeft", Sprites::Get(SpriteShape::Star), pal::kAccent, ui::kLeft, {80, 0}, {90, 90});
        ui::CreateImage(holder.transform(), "StarRight", Sprites::Get(SpriteShape::Star), pal::kAccent, ui::kRight, {-80, 0}, {90, 90});
    }
    AddPopAnimation(holder);
    title.txtNumber = text;
    title.anim = holder.GetComponent<Animator>();
    return title;
}

Button& ActionButton(Transform& parent, std::string name, const std::string& label, Color face, Vector2 anchor, Vector2 pos,
                     Vector2 size, std::function<void()> onClick, const Sprite* icon = nullptr) {
    Button& b = ui::CreateButton(parent, std::move(name), label, face, anchor, pos, size, icon);
    b.onClick.AddListener(std::move(onClick));
    return b;
}

void CallGui(void (GUIManager::*op)()) {
    if (GUIManager::Instance) ((*GUIManager::Instance).*op)();
}

// ---- the world --------------------------------------------------------------------------------

GameObject& BuildCamera(const FightSceneData& d) {
    GameObject& go = GameObject::Create("Main Camera");
    go.transform().SetPosition({0, 0, -10});  // the arena's centre line
    Camera& cam = go.AddComponent<Camera>();
    cam.backgroundColor = d.skyTop;
    cam.orthographicSize = 16.0f;
    SlowMotionScript& slow = go.AddComponent<SlowMotionScript>();
    slow.ortgSizeMin = d.ortgSizeMin;
    slow.ortgSizeMax = d.ortgSizeMax;
    slow.ortgSizeNormal = d.ortgSizeNormal;
    slow.timeScale = d.timeScale;
    slow.smooth = d.smooth;
    slow.speedZoomOut = d.speedZoomOut;
    slow.stopcam = d.stopcam;
    slow.timeSacleOnHit = d.timeSacleOnHit;
    slow.realtimeCDOnHit = d.realtimeCDOnHit;
    go.AddComponent<CameraScript>();

    // The sky rides with the camera and is refitted to its view every frame.
    GameObject& sky = GameObject::Create("Background", &go.transform());
    sky.transform().SetLocalPosition({0, 0, 20});
    SpriteRenderer& skyPaint = sky.AddComponent<SpriteRenderer>();
    skyPaint.sprite = Sprites::Get(SpriteShape::Box);
    skyPaint.color = d.skyTop;
    skyPaint.sortingOrder = -100;
    BackgroundFit& fit = sky.AddComponent<BackgroundFit>();
    fit._update = true;
    return go;
}

SpriteRenderer& Paint(Transform& parent, std::string name, SpriteShape shape, Vector2 centre, Vector2 size, Color color,
                      int order) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    go.transform().SetLocalPosition({centre.x, centre.y, 0});
    SpriteRenderer& paint = go.AddComponent<SpriteRenderer>();
    paint.sprite = Sprites::Get(shape);
    paint.color = color;
    paint.size = size;
    paint.sortingOrder = order;
    return paint;
}

GameObject& Solid(Transform& parent, std::string name, Vector2 centre, Vector2 size) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    go.transform().SetLocalPosition({centre.x, centre.y, 0});
    go.SetTag("Boundary");
    go.AddComponent<BoxCollider2D>(size);
    // The same outline as a trigger on a layer that meets only bullets: a bullet ends there, while
    // the solid part still stops fighters and turns held weapons back.
    GameObject& stop = GameObject::Create("BulletStop", &go.transform());
    stop.SetTag("Boundary");
    stop.SetLayer(LayerMask::NameToLayer(weapon_names::BulletStop));
    stop.AddComponent<BoxCollider2D>(size).SetIsTrigger(true);
    return go;
}

// The arena is built upwards from its floor, which lies half the arena's height below the centre
// line y = 0: fighters below the line fall to the floor, those above it to the ceiling.
void BuildArena(const FightSceneData& d) {
    GameObject& arena = GameObject::Create("Arena");
    arena.transform().SetPosition({0, d.floorY(), 0});
    Transform& a = arena.transform();
    const float w = d.arenaWidth, h = d.arenaHeight, t = d.wallThickness;
    // A warm glow on the horizon, then two rows of hills, far ones paler.
    Paint(a, "Horizon", SpriteShape::Glow, {0, 1.5f}, {w * 2.4f, h * 1.3f}, d.skyBottom.WithAlpha(0.85f), -95);
    for (int row = 0; row < 2; ++row) {
        Color tone = Color::Lerp(d.skyTop, d.floorColor, row == 0 ? 0.35f : 0.7f);
        for (int i = 0; i < 6; ++i) {
            float x = -w * 0.75f + static_cast<float>(i) * w * 0.3f + (row == 0 ? w * 0.12f : 0.0f);
            float size = w * (0.28f + 0.06f * static_cast<float>((i + row) % 3));
            Paint(a, "Hill", SpriteShape::Circle, {x, -size * (row == 0 ? 0.12f : 0.2f)}, {size, size * 0.55f}, tone, -90 + row);
        }
    }
    // The ground: a solid band with a lit edge, and pillars marking the walls.
    Paint(a, "Ground", SpriteShape::Box, {0, -h * 0.75f}, {w * 3.0f, h * 1.5f}, d.floorColor, -10);
    Paint(a, "GroundEdge", SpriteShape::Box, {0, -0.09f}, {w * 3.0f, 0.18f}, Color::Lerp(d.floorColor, Color::white(), 0.3f), -9);
    // Depth below the edge: lane lines that fade and a darker band further down.
    for (int i = 1; i <= 3; ++i) {
        float y = -0.9f * static_cast<float>(i) * static_cast<float>(i);
        Paint(a, "GroundLine", SpriteShape::Box, {0, y}, {w * 3.0f, 0.08f},
              Color::Lerp(d.floorColor, Color::white(), 0.12f).WithAlpha(0.6f / static_cast<float>(i)), -9);
    }
    Paint(a, "GroundDeep", SpriteShape::Glow, {0, -h * 0.9f}, {w * 3.2f, h * 1.2f}, Color::Lerp(d.floorColor, Color::black(), 0.45f), -9);
    for (float side : {-1.0f, 1.0f})
        Paint(a, "Lamp", SpriteShape::Glow, {side * w * 0.32f, h * 0.55f}, {h * 0.7f, h * 0.7f}, d.skyBottom.WithAlpha(0.18f), -89);
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (w * 0.5f + t * 0.5f);
        Paint(a, "Pillar", SpriteShape::RoundedBox, {x, h * 0.5f}, {t, h}, d.wallColor, -8);
        Paint(a, "PillarCap", SpriteShape::RoundedBox, {x, h + 0.2f}, {t * 1.4f, 0.6f}, Color::Lerp(d.wallColor, Color::white(), 0.2f), -7);
    }
    // The ceiling: the upper half's floor, a band of its own with a lit edge.
    const Color ceiling = Color::Lerp(d.wallColor, d.skyTop, 0.25f);
    Paint(a, "CeilingBand", SpriteShape::Box, {0, h + h * 0.75f}, {w * 3.0f, h * 1.5f}, ceiling, -10);
    Paint(a, "CeilingEdge", SpriteShape::Box, {0, h + 0.09f}, {w * 3.0f, 0.18f}, Color::Lerp(ceiling, Color::white(), 0.25f), -9);
    for (int i = 1; i <= 2; ++i)
        Paint(a, "CeilingBeam", SpriteShape::Box, {0, h + 0.6f * static_cast<float>(i * i)}, {w * 3.0f, 0.08f},
              Color::Lerp(ceiling, Color::white(), 0.1f).WithAlpha(0.5f / static_cast<float>(i)), -9);
    // Held weapons pass through the floor and the ceiling (the weapon-limit layer): a weapon taken up
    // off the ground would otherwise be wedged into it and wrenched off at once. Loose weapons rest
    // on the floor; walls still turn a held weapon back.
    const int limit = LayerMask::NameToLayer("WeaponLimit");
    Solid(a, "Floor", {0, -t * 0.5f}, {w + 2 * t, t}).SetLayer(limit);
    Solid(a, "WallLeft", {-w * 0.5f - t * 0.5f, h * 0.5f}, {t, h + 2 * t});
    Solid(a, "WallRight", {w * 0.5f + t * 0.5f, h * 0.5f}, {t, h + 2 * t});
    Solid(a, "Ceiling", {0, h + t * 0.5f}, {w + 2 * t, t}).SetLayer(limit);
}

// ---- the interface ----------------------------------------------------------------------------

GameObject& BuildHud() {
    GameObject& canvas = ui::CreateCanvas("HUD", 10);
    GamePlayScreen& hud = canvas.AddComponent<GamePlayScreen>();
    Transform& root = canvas.transform();

    Image& counterBox = ui::CreatePanel(root, "HudCounterBox", pal::kPanel, ui::kTopLeft, {190, -95}, {260, 160});
    Label(counterBox.transform(), "HudCounterLabel", S("HudTimeCaption"), 28, Color(1, 1, 1, 0.7f), ui::kTop, {0, -16}, {240, 36});
    hud.txtTime = Label(counterBox.transform(), "txtTime", S("TextSeparator") + "0", 64, pal::kText, ui::kBottom, {0, 14}, {240, 76});

    // The player's health, by the clock.
    Image& healthBox = ui::CreatePanel(root, "HudHealthBox", pal::kPanel, ui::kTopLeft, {255, -290}, {390, 50});
    healthBox.raycastTarget = false;
    Image& healthBack = ui::CreateImage(healthBox.transform(), "HealthBack", nullptr, Color(0.04f, 0.05f, 0.1f, 0.9f), ui::kCenter, {}, {366, 28});
    healthBack.raycastTarget = false;
    Image& healthFill = ui::CreateImage(healthBox.transform(), "playerHealthFill", nullptr, Color(0.35f, 0.95f, 0.45f, 1), ui::kCenter, {}, {366, 28});
    healthFill.type = ImageType::Filled;
    healthFill.fillMethod = FillMethod::Horizontal;
    healthFill.raycastTarget = false;
    hud.playerHealthFill = healthFill;

    Image& coinBox = ui::CreatePanel(root, "HudCoinBox", pal::kPanel, ui::kTopRight, {-330, -70}, {300, 90});
    ui::CreateImage(coinBox.transform(), "CoinIcon", Sprites::Get(SpriteShape::Coin), pal::kAccent, ui::kLeft, {52, 0}, {66, 66});
    Text& coins = Label(coinBox.transform(), "txtCoin", "0", 46, pal::kAccent, ui::kRight, {-26, 0}, {190, 60});
    coins.alignment = TextAnchor::MiddleRight;
    // A big purse shrinks to its box rather than running over the coin.
    coins.wrap = false;
    coins.bestFit = true;
    coins.minSize = 24;
    hud.txtCoin = coins;

    Button& pause = ActionButton(root, "btnPause", "", pal::kCool, ui::kTopRight, {-90, -70}, {110, 110},
                                 [] {
                                     if (GamePlayScreen::Instance) GamePlayScreen::Instance->clickPause();
                                 },
                                 Sprites::Get(SpriteShape::Pause));
    hud.btnPause = &pause.gameObject();
    // In a running fight the arrows and the pad steer the fighter, not the focus; Escape or Start pause.
    pause.gameObject().AddComponent<SkipNavigation>();

    GameObject& play = ui::CreateElement(root, "GUIPlay", ui::kCenter, {}, {0, 0});
    ui::RectOf(play).Stretch();
    play.AddComponent<SkipNavigation>();
    hud.GUIPlay = play;
    // Two layouts; the joystick-side option picks one. Each covers its half of the screen.
    GameObject& left = ui::CreateElement(play.transform(), "canvasJoyLeft", ui::kCenter, {}, {0, 0});
    ui::RectOf(left).Stretch(0, 0, 960, 300);
    ui::RectOf(ui::CreateJoystick(left.transform(), "Joystick", "MoveX", "MoveY", ui::kCenter, {}, {0, 0}, 300).gameObject()).Stretch();
    GameObject& right = ui::CreateElement(play.transform(), "canvasJoyRight", ui::kCenter, {}, {0, 0});
    ui::RectOf(right).Stretch(960, 0, 0, 300);
    ui::RectOf(ui::CreateJoystick(right.transform(), "Joystick", "MoveX", "MoveY", ui::kCenter, {}, {0, 0}, 300).gameObject()).Stretch();
    hud.canvasJoyLeft = left;
    hud.canvasJoyRight = right;
    for (GameObject* side : {&left, &right})
        if (auto* js = side->GetComponentInChildren<VirtualJoystick>(true)) js->floatingBase = true;
    left.SetActive(false);  // the stick starts on the right, as a fresh install has it

    hud.countdownready = CreateAnimatedTitle(root, "countdownready", {0, 80}, {700, 300}, 230, false);
    hud.countdownready->gameObject().SetActive(false);
    hud.panelWin_Lose = CreateAnimatedTitle(root, "panelWin_Lose", {0, 200}, {1100, 190}, 96, true);
    // One line between the stars, however long the mode's title: it shrinks rather than wraps.
    if (Text* caption = hud.panelWin_Lose->txtNumber.get()) {
        caption->wrap = false;
        caption->bestFit = true;
        caption->minSize = 40;
        caption->padding = 140.0f;
    }
    return canvas;
}

EndGameScript& BuildEndScreen(Transform& gui) {
    GameObject& canvas = ui::CreateCanvas("EndGame", 50);
    canvas.transform().SetParent(&gui, false);
    EndGameScript& end = canvas.AddComponent<EndGameScript>();
    Transform& root = canvas.transform();
    Backdrop(root, 0.6f);

    GameObject& normal = ui::CreateElement(root, "endgameNormal", ui::kCenter, {}, {1000, 760});
    end.endgameNormal = normal;
    ui::CreatePanel(normal.transform(), "Card", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {}, {1000, 760});
    Text& win = Label(normal.transform(), "titleWin", S("EndWinTitle"), 110, pal::kGood, ui::kTop, {0, -110}, {900, 140});
    Text& lose = Label(normal.transform(), "titleLose", S("EndLoseTitle"), 110, pal::kBad, ui::kTop, {0, -110}, {900, 140});
    end.titleWin = &win.gameObject();
    end.titleLose = &lose.gameObject();
    ActionButton(normal.transform(), "click_ToLevels", S("ButtonLevels"), pal::kCool, ui::kBottom, {-300, 110}, {260, 120},
                 [] { CallGui(&GUIManager::click_ToLevels); });
    Button& restart = ActionButton(normal.transform(), "click_Restart", S("ButtonRestart"), pal::kAccent, ui::kBottom, {0, 110},
                                   {260, 120}, [] { CallGui(&GUIManager::click_Restart); });
    Button& next = ActionButton(normal.transform(), "btnNextLevel", S("ButtonNextLevel"), pal::kGood, ui::kBottom, {300, 110},
                                {260, 120}, [] { CallGui(&GUIManager::click_NextLevel); });
    end.btnNextLevel = &next.gameObject();
    // Under the card, clear of the missions and the three buttons.
    Button& watch = ActionButton(normal.transform(), "clickWatchReplay", S("ButtonWatchReplay"), pal::kCool, ui::kBottom, {0, -75},
                                 {460, 100}, [] { CallGui(&GUIManager::clickWatchReplay); }, Sprites::Get(SpriteShape::Play));
    end.btnWatchReplay = &watch.gameObject();
    // Keys and pads start on the way on: the next level after a win, another go after a loss.
    next.focusPriority = 2;
    restart.focusPriority = 1;

    GameObject& endless = ui::CreateElement(root, "endLessModeGo", ui::kCenter, {}, {1000, 760});
    end.endLessModeGo = endless;
    ui::CreatePanel(endless.transform(), "Card", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {}, {1000, 760});
    Label(endless.transform(), "Title", S("EndEndlessTitle"), 96, pal::kAccent, ui::kTop, {0, -100}, {900, 130});
    Label(endless.transform(), "CurrentCaption", S("EndCurrentKills"), 44, pal::kText, ui::kCenter, {-220, 90}, {420, 60});
    Label(endless.transform(), "BestCaption", S("EndBestKills"), 44, pal::kText, ui::kCenter, {220, 90}, {420, 60});
    end.txtCurrentkill = Label(endless.transform(), "txtCurrentkill", "0", 110, pal::kText, ui::kCenter, {-220, -10}, {420, 130});
    end.txtBestkill = Label(endless.transform(), "txtBestkill", "0", 110, pal::kAccent, ui::kCenter, {220, -10}, {420, 130});
    ActionButton(endless.transform(), "click_ToLevels", S("ButtonHome"), pal::kCool, ui::kBottom, {-300, 110}, {260, 120},
                 [] { CallGui(&GUIManager::click_ToLevels); });
    ActionButton(endless.transform(), "click_Restart", S("ButtonRestart"), pal::kAccent, ui::kBottom, {0, 110}, {260, 120},
                 [] { CallGui(&GUIManager::click_Restart); })
        .focusPriority = 1;
    Button& watchEndless = ActionButton(endless.transform(), "clickWatchReplay", S("ButtonWatchReplay"), pal::kCool, ui::kBottom,
                                        {0, -75}, {460, 100}, [] { CallGui(&GUIManager::clickWatchReplay); },
                                        Sprites::Get(SpriteShape::Play));
    end.btnWatchReplayEndless = &watchEndless.gameObject();
    GameObject& reward = ui::CreateElement(endless.transform(), "RewardHolder", ui::kBottom, {300, 110}, {260, 120});
    Button& rewardButton = ui::CreateButton(reward.transform(), "btnRewardAds", S("ButtonReward"), pal::kGood, ui::kCenter, {},
                                            {260, 120}, Sprites::Get(SpriteShape::Play));
    if (GUIManager* controller = gui_manager_ptr()) controller->btnRewardAds = rewardButton;
    return end;
}

// One booster button of the pause screen, with the overlay that covers it while none are owned.
// The overlay is the button's sibling, drawn over it, so it takes the presses instead.
BoosterScript& BoosterButton(Transform& panel, const char* handler, const char* block, int booster, float y,
                             PauseGameScript& pause) {
    static constexpr const char* names[] = {"BoosterHealthName", "BoosterStrengthName", "BoosterKillName"};
    static constexpr const char* texts[] = {"BoosterHealthText", "BoosterStrengthText", "BoosterKillText"};
    const Vector2 size{680, 156};
    const Color tint = BoosterTint(booster);
    Button& button = ui::CreateButton(panel, handler, "", ui::Shade(tint, -0.35f), ui::kCenter, {0, y}, size);
    Transform& b = button.transform();
    CreateBoosterIcon(b, "Icon", booster, ui::kLeft, {92, 2}, 118);
    Text& name = Label(b, "txtName", S(names[booster]), 44, pal::kText, ui::kLeft, {176, 26}, {360, 56});
    name.alignment = TextAnchor::MiddleLeft;
    name.wrap = false;
    name.bestFit = true;
    name.minSize = 26;
    Text& about = Label(b, "txtAbout", S(texts[booster]), 26, Color(1, 1, 1, 0.82f), ui::kLeft, {176, -30}, {370, 44});
    about.alignment = TextAnchor::MiddleLeft;
    about.outlineWidth = 2.0f;
    about.wrap = false;
    about.bestFit = true;
    about.minSize = 16;
    // The owned count, in a badge at the right end.
    Image& badge = ui::CreateImage(b, "CountBadge", Sprites::Get(SpriteShape::Circle), pal::kInk.WithAlpha(0.85f), ui::kRight,
                                   {-78, 2}, {104, 104});
    badge.raycastTarget = false;
    ui::RectOf(badge.gameObject()).pivot = ui::kCenter;
    Image& ring = ui::CreateImage(b, "CountRing", Sprites::Get(SpriteShape::Ring), tint, ui::kRight, {-78, 2}, {104, 104});
    ring.raycastTarget = false;
    ui::RectOf(ring.gameObject()).pivot = ui::kCenter;
    Text& count = Label(b, "txtInfo", "0", 48, pal::kText, ui::kRight, {-78, 4}, {96, 70});
    count.wrap = false;
    count.bestFit = true;
    count.minSize = 24;
    ui::RectOf(count.gameObject()).pivot = ui::kCenter;

    BoosterScript& script = button.gameObject().AddComponent<BoosterScript>();
    script.btn = button;
    script.txtInfo = count;
    script.index = booster;

    Image& cover = ui::CreatePanel(panel, block, Color(0.06f, 0.07f, 0.13f, 0.97f), ui::kCenter, {0, y}, size);
    Transform& c = cover.transform();
    Image& lock = ui::CreateImage(c, "Lock", Sprites::Get(SpriteShape::Lock), Color(0.85f, 0.88f, 1, 0.9f), ui::kLeft, {92, 0}, {84, 84});
    lock.raycastTarget = false;
    lock.preserveAspect = true;
    ui::RectOf(lock.gameObject()).pivot = ui::kCenter;
    Text& empty = Label(c, "txtEmpty", S("BoosterEmptyText"), 40, Color(1, 1, 1, 0.9f), ui::kLeft, {176, 22}, {460, 52});
    empty.alignment = TextAnchor::MiddleLeft;
    Text& hint = Label(c, "txtHint", S("BoosterEmptyHint"), 26, Color(1, 1, 1, 0.65f), ui::kLeft, {176, -28}, {460, 40});
    hint.alignment = TextAnchor::MiddleLeft;
    hint.wrap = false;
    hint.bestFit = true;
    hint.minSize = 16;
    hint.outlineWidth = 2.0f;
    cover.gameObject().SetActive(false);
    pause.blockItem[static_cast<size_t>(booster)] = &cover.gameObject();
    return script;
}

// The booster side of the pause screen: a button per booster and the cover of endless fights.
void BuildBoosterPanel(Transform& root, PauseGameScript& pause) {
    Image& card = ui::CreatePanel(root, "BoosterPanel", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {410, 0}, {760, 820});
    Transform& c = card.transform();
    Label(c, "Title", S("PauseBoostersTitle"), 72, pal::kAccent, ui::kTop, {0, -70}, {700, 100});
    BoosterScript& health = BoosterButton(c, "boosterHealth", "blockHealth", kBoosterHealth, 150, pause);
    BoosterScript& strength = BoosterButton(c, "boosterStrength", "blockStrength", kBoosterStrength, -30, pause);
    BoosterScript& kill = BoosterButton(c, "boosterKill", "blockKill", kBoosterKill, -210, pause);
    Label(c, "txtHint", S("PauseBoostersHint"), 30, Color(1, 1, 1, 0.65f), ui::kBottom, {0, 40}, {700, 44});

    Image& endless = ui::CreatePanel(c, "panelBlockModeEndless", Color(0.05f, 0.06f, 0.12f, 0.94f), ui::kCenter, {}, {760, 820});
    Text& note = Label(endless.transform(), "txtEndless", S("BoosterEndlessText"), 44, Color(1, 1, 1, 0.85f), ui::kCenter, {0, 0},
                       {620, 200});
    note.wrap = true;
    note.bestFit = true;
    note.minSize = 24;
    endless.gameObject().SetActive(false);
    pause.panelBlockModeEndless = endless.gameObject();

    // The manager lives outside the pause screen: its kill waits on after the screen hides.
    GUIManager* g = gui_manager_ptr();
    if (g && g->TwoPlayerSolo) return;  // two players pause on their own panel, without boosters
    BoosterManager::RegisterReadouts();
    BoosterManager& boosters = GameObject::Create("BoosterManager").AddComponent<BoosterManager>();
    for (BoosterScript* b : {&health, &strength, &kill}) b->boosterMan = boosters;
    boosters.boosterHealth = health;
    boosters.boosterStrengh = strength;
    boosters.boosterKill = kill;
}

PauseGameScript& BuildPauseScreen(Transform& gui) {
    GameObject& canvas = ui::CreateCanvas("PauseGame", 50);
    canvas.transform().SetParent(&gui, false);
    PauseGameScript& pause = canvas.AddComponent<PauseGameScript>();
    Transform& root = canvas.transform();
    Backdrop(root, 0.55f);
    // Two cards side by side, 1580 units across in all: the fight's own buttons and the boosters.
    Image& card = ui::CreatePanel(root, "Card", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {-400, 0}, {780, 820});
    Transform& c = card.transform();
    Label(c, "Title", S("PauseTitle"), 100, pal::kText, ui::kTop, {0, -100}, {720, 130});
    // Keys and pads start on Resume, never on a booster (which spends one).
    ActionButton(c, "click_UnPause", S("ButtonResume"), pal::kGood, ui::kCenter, {0, 90}, {520, 130},
                 [] { CallGui(&GUIManager::click_UnPause); }, Sprites::Get(SpriteShape::Play))
        .focusPriority = 1;
    ActionButton(c, "click_Restart", S("ButtonRestart"), pal::kAccent, ui::kCenter, {-140, -70}, {250, 120},
                 [] { CallGui(&GUIManager::click_Restart); });
    ActionButton(c, "GoHome", S("ButtonHome"), pal::kCool, ui::kCenter, {140, -70}, {250, 120}, [] { CallGui(&GUIManager::GoHome); });
    Label(c, "JoystickCaption", S("JoystickSideCaption"), 36, Color(1, 1, 1, 0.75f), ui::kBottom, {0, 200}, {720, 50});
    Button& toLeft = ActionButton(c, "btnJoyLeft", S("JoystickLeft"), pal::kCool, ui::kBottom, {0, 100}, {420, 100},
                                  [] { CallGui(&GUIManager::changeJoyToLeft); });
    Button& toRight = ActionButton(c, "btnJoyRight", S("JoystickRight"), pal::kCool, ui::kBottom, {0, 100}, {420, 100},
                                   [] { CallGui(&GUIManager::changeJoyToRight); });
    if (GUIManager* g = gui_manager_ptr()) {
        g->btnJoyLeft = &toLeft.gameObject();
        g->btnJoyRight = &toRight.gameObject();
    }
    BuildBoosterPanel(root, pause);
    return pause;
}

GameObject& BuildMissionPanel(Transform& gui) {
    GameObject& canvas = ui::CreateCanvas("MissionPanel", 40);
    canvas.transform().SetParent(&gui, false);
    Transform& root = canvas.transform();
    Backdrop(root, 0.45f);
    Image& card = ui::CreatePanel(root, "Card", pal::kPanel, ui::kCenter, {}, {1100, 760});
    Transform& c = card.transform();
    Label(c, "Title", S("MissionTitle"), 86, pal::kAccent, ui::kTop, {0, -90}, {1000, 120});
    const char* lines[] = {"MissionLineKillAll", "MissionLineNoBooster", "MissionLineThird"};
    for (int i = 0; i < 3; ++i) {
        float y = 120.0f - static_cast<float>(i) * 110.0f;
        ui::CreateImage(c, "MissionStar" + std::to_string(i + 1), Sprites::Get(SpriteShape::Star), Color(1, 1, 1, 0.25f),
                        ui::kCenter, {-420, y}, {80, 80});
        Text& line = Label(c, "txtMission" + std::to_string(i + 1), S(lines[i]), 44, pal::kText, ui::kCenter, {60, y}, {860, 70});
        line.alignment = TextAnchor::MiddleLeft;
        // One line each: a long mission shrinks rather than wrapping into the button.
        line.wrap = false;
        line.bestFit = true;
        line.minSize = 28;
    }
    // The start button's component lives on the panel: starting the fight hides the whole panel.
    MissionStartButton& start = canvas.AddComponent<MissionStartButton>();
    Button& face = ui::CreateButton(c, "clickStart", S("ButtonFight"), pal::kGood, ui::kBottom, {0, 70}, {420, 140},
                                    Sprites::Get(SpriteShape::Play));
    Ref<MissionStartButton> startRef(start);
    face.onClick.AddListener([startRef] {
        if (startRef) startRef->clickStart();
    });
    return canvas;
}

void BuildOldTv(CameraScript& camera) {
    GameObject& canvas = ui::CreateCanvas("OldTV", 90);
    Image& overlay = ui::CreateImage(canvas.transform(), "Overlay", nullptr, Color(0.85f, 0.95f, 1.0f, 1), ui::kCenter, {}, {0, 0});
    ui::RectOf(overlay.gameObject()).Stretch();
    overlay.raycastTarget = false;
    AlphaTween& tween = overlay.gameObject().AddComponent<AlphaTween>();
    tween.from = g_data.oldTvFrom;
    tween.to = g_data.oldTvTo;
    tween.duration = g_data.oldTvDuration;
    tween.ease = Ease::EaseOut;
    tween.ResetToBeginning();
    tween.to = g_data.oldTvTo;
    tween.SetEnabled(false);
    overlay.color = overlay.color.WithAlpha(0.0f);
    OldTV& tv = canvas.AddComponent<OldTV>();
    tv.twAl = tween;
    camera.OldTV = tv;
}

GUIManager* g_building = nullptr;
}  // namespace

GUIManager* gui_manager_ptr() { return g_building; }

FadeScript& BuildFadeCanvas(int sortingOrder, Transform* parent) {
    GameObject& canvas = ui::CreateCanvas("FadeCanvas", sortingOrder);
    if (parent) canvas.transform().SetParent(parent, false);
    FadeScript& fade = canvas.AddComponent<FadeScript>();
    Image& cover = ui::CreateImage(canvas.transform(), "blockClick", nullptr, Color(0.02f, 0.02f, 0.05f, 1), ui::kCenter, {}, {0, 0});
    ui::RectOf(cover.gameObject()).Stretch();
    fade.blockClick = &cover.gameObject();
    fade.img = cover;
    fade.colorNormal = Color32(5, 5, 12, 255);
    return fade;
}

void BuildFightScene(const FightSceneSettings& settings) {
    FightRecording::MarkFight();
    const FightSceneData& d = settings.data ? *settings.data : g_data;
    GameObject& cameraObject = BuildCamera(d);
    BuildArena(d);
    GameObject& hud = BuildHud();
    (void)hud;

    GameObject& guiObject = GameObject::Create("GUIManager");
    GUIManager& gui = guiObject.AddComponent<GUIManager>();
    g_building = &gui;
    gui.EndlessMode = settings.endless;
    gui.TwoPlayerSolo = settings.twoPlayer;
    gui.modeBoxer = settings.boxer;
    // The fade is the controller's first child: at creation it leaves for the scene root.
    gui.fadeScript = BuildFadeCanvas(100, &guiObject.transform());
    gui.endGameScript = BuildEndScreen(guiObject.transform());
    gui.pauseGameScript = BuildPauseScreen(guiObject.transform());
    gui.MissionPanel = BuildMissionPanel(guiObject.transform());
    BuildOldTv(*cameraObject.GetComponent<CameraScript>());

    // Created with the scene, it counts the enemies that are active once the whole scene exists.
    EnemiesManager& enemies = GameObject::Create("EnemiesManager").AddComponent<EnemiesManager>();
    enemies.SpawnSmooth = settings.spawnSmooth;
    cameraObject.GetComponent<CameraScript>()->enemiesManager = enemies;
    // Steers the player only when the run asks for the bot.
    GameObject::Create("PlayerBot").AddComponent<PlayerBot>();
    BuildFightAudio();
    BuildBulletPool();
    g_building = nullptr;
}

// ---- data -------------------------------------------------------------------------------------

namespace {
// A section of the file: absent reads as empty; anything but an object, or a field the game does not
// read, is refused.
const json& Section(const json& doc, const char* key, std::initializer_list<const char*> known) {
    static const json empty = json::object();
    const json* v = data::Find(doc, key);
    return v ? data::ReadObject(*v, key, known) : empty;
}

void ReadFightScene(const json& doc, FightSceneData& d) {
    data::OnlyKnown(doc, {"comment", "camera", "arena", "oldTv"}, "(top)");
    const json& cam = Section(doc, "camera", {"ortgSizeMin", "ortgSizeMax", "ortgSizeNormal", "timeScale", "smooth", "speedZoomOut",
                                              "stopcam", "timeSacleOnHit", "realtimeCDOnHit"});
    d.ortgSizeMin = data::OptNumber(cam, "ortgSizeMin", "camera", 1, 100).value_or(d.ortgSizeMin);
    d.ortgSizeMax = data::OptNumber(cam, "ortgSizeMax", "camera", 1, 100).value_or(d.ortgSizeMax);
    d.ortgSizeNormal = data::OptNumber(cam, "ortgSizeNormal", "camera", 1, 100).value_or(d.ortgSizeNormal);
    d.timeScale = data::OptNumber(cam, "timeScale", "camera", 0.05f, 4).value_or(d.timeScale);
    d.smooth = data::OptNumber(cam, "smooth", "camera", 0, 1).value_or(d.smooth);
    d.speedZoomOut = data::OptNumber(cam, "speedZoomOut", "camera", 0, 100).value_or(d.speedZoomOut);
    d.timeSacleOnHit = data::OptNumber(cam, "timeSacleOnHit", "camera", 0.01f, 1).value_or(d.timeSacleOnHit);
    d.realtimeCDOnHit = data::OptNumber(cam, "realtimeCDOnHit", "camera", 0, 2).value_or(d.realtimeCDOnHit);
    d.stopcam = data::OptFlag(cam, "stopcam", "camera").value_or(d.stopcam);
    if (d.ortgSizeMin > d.ortgSizeNormal || d.ortgSizeNormal > d.ortgSizeMax)
        data::Fail("camera", "ortgSizeMin <= ortgSizeNormal <= ortgSizeMax should hold");
    const json& arena = Section(doc, "arena", {"width", "height", "wallThickness", "floorColor", "wallColor", "skyTop", "skyBottom"});
    d.arenaWidth = data::OptNumber(arena, "width", "arena", 4, 200).value_or(d.arenaWidth);
    d.arenaHeight = data::OptNumber(arena, "height", "arena", 4, 200).value_or(d.arenaHeight);
    d.wallThickness = data::OptNumber(arena, "wallThickness", "arena", 0.2f, 20).value_or(d.wallThickness);
    d.floorColor = data::OptColor(arena, "floorColor", "arena").value_or(d.floorColor);
    d.wallColor = data::OptColor(arena, "wallColor", "arena").value_or(d.wallColor);
    d.skyTop = data::OptColor(arena, "skyTop", "arena").value_or(d.skyTop);
    d.skyBottom = data::OptColor(arena, "skyBottom", "arena").value_or(d.skyBottom);
    const json& tv = Section(doc, "oldTv", {"from", "to", "duration"});
    d.oldTvFrom = data::OptNumber(tv, "from", "oldTv", 0, 1).value_or(d.oldTvFrom);
    d.oldTvTo = data::OptNumber(tv, "to", "oldTv", 0, 1).value_or(d.oldTvTo);
    d.oldTvDuration = data::OptNumber(tv, "duration", "oldTv", 0.01f, 10).value_or(d.oldTvDuration);
}
}  // namespace

bool LoadFightSceneData(const std::string& path, std::string& error) {
    FightSceneData d;
    if (!data::LoadDataFile(path, error, [&](const json& doc) { ReadFightScene(doc, d); })) return false;
    g_data = d;
    return true;
}

const FightSceneData& FightData() { return g_data; }

}  // namespace fs
