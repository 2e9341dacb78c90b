/*
 * Builds the menu's level list and Continue panel, the scene of every level, the two-player scenes
 * and the endless scene, and registers them all by name. RegisterLevels loads the tables first and
 * then stores one builder per scene, each holding its own copy of the data it needs. A fight
 * builder copies the shared fight data, adapts it, calls BuildFightScene, fills a LevelSetup and
 * hands it to the extras callback. Later steps look up objects by the names BuildFightScene gave
 * them, so that call has to come first.
 */
#include <algorithm>
#include <filesystem>

#include "content/fight/fight_scene.hpp"
#include "content/levels/levels.hpp"
#include "content/levels/menu_data.hpp"
#include "content/levels/menu_internal.hpp"
#include "game/menus/screen_fit.hpp"
#include "game/menus/select_mode.hpp"
#include "game/menus/ui_behaviours.hpp"
#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/revive_state.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/screens/solo_mode_manager.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/ui/virtual_joystick.hpp"
#include "game/menus/start_manager.hpp"
#include "content/levels/mode_table.hpp"
#include "content/weapons/firearms_content.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/progression/level_manager.hpp"
#include "game/progression/level_setup.hpp"
#include "game/progression/mission_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
namespace pal = ui::palette;

const std::string& S(const char* key) { return Strings::Get(key); }

Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, TextAnchor align = TextAnchor::MiddleCenter) {
    return ui::CreateLabel(parent, std::move(name), text, size, color, anchor, pos, box, align);
}

// For decoration only: the picture takes no pointer hits, so it does not get in the way of the
// control it lies on, and it keeps its proportions inside the given box.
Image& Picture(Transform& parent, std::string name, SpriteShape shape, Color color, Vector2 anchor, Vector2 pos, Vector2 size) {
    Image& img = ui::CreateImage(parent, std::move(name), Sprites::Get(shape), color, anchor, pos, size);
    img.raycastTarget = false;
    img.preserveAspect = true;
    return img;
}

SpriteShape ShapeNamed(const std::string& name) {
    SpriteShape shape = SpriteShape::Box;  // the table's loader has refused unknown names
    SpriteShapeNamed(name, shape);
    return shape;
}

// A mode's map picture, painted from its recipe and clipped to its frame.
GameObject& MapPicture(Transform& parent, const std::string& recipe, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& frame = ui::CreateElement(parent, "MapPicture", anchor, pos, size);
    frame.AddComponent<RectMask2D>();
    std::vector<MapShape> shapes;
    std::string ignored;
    ParseMapRecipe(recipe, shapes, ignored);  // checked when the table was read
    int i = 0;
    for (const MapShape& s : shapes) {
        // Recipe positions and sizes are fractions of the frame, so one recipe serves both the
        // small badge and the full backdrop. In a frame 1920 wide, an x of 0.5 and a w of 0.25
        // give a position of 960 and a width of 480.
        Image& img = ui::CreateImage(frame.transform(), "Shape" + std::to_string(i++), Sprites::Get(ShapeNamed(s.shape)), s.color,
                                     ui::kBottomLeft, {s.x * size.x, s.y * size.y}, {s.w * size.x, s.h * size.y});
        img.raycastTarget = false;
        // These shapes have rounded corners, which sliced drawing keeps in proportion when the
        // shape is stretched wide or tall.
        if (s.shape == "Panel" || s.shape == "RoundedBox" || s.shape == "Capsule") img.type = ImageType::Sliced;
        // With the pivot in the middle, x and y mean the shape's centre and the rotation below
        // turns it in place.
        ui::RectOf(img.gameObject()).pivot = ui::kCenter;
        img.transform().SetLocalRotation(s.rotation);
    }
    return frame;
}

// Empty until SetLevelExtras is called; every builder tests it before the call.
LevelExtras g_extras;

// These three describe the grid twice: BuildLevelButton places the buttons with them, and
// BuildLevelList passes them to the LevelListScreen. Keeping one source stops the layout and the
// scrolling from drifting apart.
constexpr int kColumns = 5;
constexpr int kRowsShown = 3;
constexpr float kRowStep = 250.0f;

// Three rows of five show at once; a longer mode's list scrolls to the rest of its buttons.
int LevelButtonCount() {
    // The menu has one set of buttons for all modes, so it is sized for the longest. Modes of 10
    // and 22 levels give 22 buttons; if none has more than 15, the full three rows are still made.
    int most = kColumns * kRowsShown;
    for (const ModeData& mode : ModeTable()) most = std::max(most, mode.info.levelCount);
    return most;
}

// Makes one cell of the grid. The index counts from 0, while the object name and the printed
// number count from 1. Children are added from back to front: glow, label, star tray, then the
// lock panel, and a change in that order changes what covers what.
ButtonLevel& BuildLevelButton(Transform& grid, int index, FadeScript& fade) {
    const Vector2 size{220, 220};
    const int col = index % kColumns, row = index / kColumns;
    // Column 2 and row 1 are the centre of the card: index 7 lands at (0, 0), index 0 at (-524,
    // 250) and index 14 at (524, -250). Index 15 falls at y = -500, below the visible card, and is
    // reached by scrolling.
    const Vector2 pos{(static_cast<float>(col) - 2.0f) * 262.0f, kRowStep - static_cast<float>(row) * kRowStep};
    Button& button = ui::CreateButton(grid, "Level" + std::to_string(index + 1), std::to_string(index + 1), pal::kCool, ui::kCenter,
                                      pos, size);
    GameObject& go = button.gameObject();
    // A soft pulse behind the level that waits to be played.
    Image& glow = Picture(go.transform(), "NextGlow", SpriteShape::Glow, pal::kAccent.WithAlpha(0.8f), ui::kCenter, {}, {330, 330});
    // Moved to the front of the child list so that the label, already made by CreateButton, draws
    // over the glow.
    glow.transform().SetAsFirstSibling();
    Animator& pulse = glow.gameObject().AddComponent<Animator>();
    // Runs on unscaled time, so the pulse goes on even when the time scale is 0.
    pulse.useUnscaledTime = true;
    AnimationClip clip;
    clip.name = "Pulse";
    clip.loop = true;
    // Scale and alpha both end on the values they start with, so the loop has no visible jump.
    clip.scale = {{0.0f, 0.92f}, {0.8f, 1.06f, Ease::EaseInOut}, {1.6f, 0.92f, Ease::EaseInOut}};
    clip.alpha = {{0.0f, 0.55f}, {0.8f, 1.0f, Ease::EaseInOut}, {1.6f, 0.55f, Ease::EaseInOut}};
    pulse.AddClip(std::move(clip));
    ButtonLevel& level = go.AddComponent<ButtonLevel>();
    level.btnLevel = button;
    level.screenFade = fade;
    level.font = 100;
    if (Transform* label = go.transform().Find("Label")) {
        Text* text = label->gameObject().GetComponent<Text>();
        level.txtInfo = text;
        text->bestFit = false;
        // Lifts the number 28 units above the centre to leave room for the star tray at the
        // bottom.
        ui::RectOf(label->gameObject()).anchoredPosition = {0, 28};
    }
    // The stars sit on a dark tray along the bottom; empty slots show what is still to earn.
    Image& tray = ui::CreatePanel(go.transform(), "StarTray", Color(0.05f, 0.07f, 0.16f, 0.55f), ui::kBottom, {0, 18}, {184, 64});
    tray.raycastTarget = false;
    for (int i = 0; i < 3; ++i) {
        // Spreads the three stars around the middle, with the centre one slightly raised: (-56,
        // 0), (0, 4) and (56, 0).
        const Vector2 at{(static_cast<float>(i) - 1.0f) * 56.0f, i == 1 ? 4.0f : 0.0f};
        Picture(tray.transform(), "Slot" + std::to_string(i + 1), SpriteShape::Star, Color(0.02f, 0.03f, 0.1f, 0.55f), ui::kCenter, at,
                {50, 50});
        // The earned star lies on its slot and is a little larger, 52 against 50, so it covers the
        // slot completely. Only the earned stars are given to ButtonLevel; the slots stay as they
        // are.
        level.sprStar[i] = Picture(tray.transform(), "Star" + std::to_string(i + 1), SpriteShape::Star, pal::kAccent, ui::kCenter, at,
                                   {52, 52});
    }
    // The lock covers the whole face, so a locked level reads at a glance.
    Image& block = ui::CreateImage(go.transform(), "panelBlock", Sprites::Get(SpriteShape::Panel), Color(0.16f, 0.17f, 0.25f, 1),
                                   ui::kCenter, {}, size);
    block.type = ImageType::Sliced;
    ui::RectOf(block.gameObject()).pivot = ui::kCenter;
    Picture(block.transform(), "Lock", SpriteShape::Lock, Color(0.62f, 0.65f, 0.78f, 1), ui::kCenter, {0, 8}, {96, 96});
    // The lock picture is a child of this panel, so switching the one object shows or hides both.
    level.panelBlock = &block.gameObject();
    // The listener holds a Ref and tests it, because it may be called at a time when the component
    // no longer exists.
    Ref<ButtonLevel> ref(level);
    button.onClick.AddListener([ref] {
        if (ref) ref->OnClickButton();
    });
    return level;
}

}  // namespace

// Builds the card at the right edge of the menu. Its two texts start empty and are handed to the
// ContinuePanel component, which also gets the fade; this function only supplies the fixed title,
// the layout and the button that calls OnClickContinue. Both texts shrink to fit, down to the
// smallest sizes set here.
void BuildContinuePanel(Transform& root, FadeScript& fade) {
    Image& card = ui::CreatePanel(root, "ContinuePanel", pal::kPanel, ui::kRight, {-90, -40}, {440, 640});
    Transform& c = card.transform();
    ContinuePanel& panel = card.gameObject().AddComponent<ContinuePanel>();
    panel.screenFade = fade;
    Label(c, "Title", S("ContinueTitle"), 60, pal::kAccent, ui::kTop, {0, -60}, {400, 80});
    Picture(c, "Icon", SpriteShape::Play, Color(1, 1, 1, 0.9f), ui::kTop, {0, -150}, {90, 90});
    Text& info = Label(c, "txtInfo", "", 40, pal::kText, ui::kCenter, {0, -15}, {400, 110});
    info.wrap = false;  // one line, shrunk to fit a long mode title
    info.bestFit = true;
    info.minSize = 24;
    Text& best = Label(c, "txtbestKIll", "", 32, Color(1, 1, 1, 0.75f), ui::kCenter, {0, -100}, {390, 60});
    best.bestFit = true;
    best.minSize = 20;
    panel.txtInfo = info;
    panel.txtbestKIll = best;
    Button& go = ui::CreateButton(c, "btnContinue", S("ButtonContinue"), pal::kGood, ui::kBottom, {0, 70}, {320, 120},
                                  Sprites::Get(SpriteShape::Play));
    Ref<ContinuePanel> ref(panel);
    go.onClick.AddListener([ref] {
        if (ref) ref->OnClickContinue();
    });
}

namespace {

}  // namespace

// Takes the picture's size from the frame's sizeDelta, so the frame needs a fixed size. On a frame
// stretched between anchors, sizeDelta is only the difference from the parent's size and the
// shapes would be scaled wrongly.
void PaintMap(GameObject& frame, const std::string& recipe) {
    MapPicture(frame.transform(), recipe, ui::kCenter, {0, 0}, ui::RectOf(frame).sizeDelta);
}

// The level list screen of the menu: the header (the mode's map badge, its title, what is left to
// earn, the coins), the grid of level buttons and the Continue panel.
void BuildLevelList(Transform& root, FadeScript& fade) {
    LevelListScreen& screen = root.gameObject().AddComponent<LevelListScreen>();
    // Handed over as a callback, so the screen can ask for a mode's map without knowing how a
    // recipe is drawn. The CanvasGroup fades the whole picture with one value instead of changing
    // the alpha of every shape.
    screen.paintMap = [](GameObject& holder, const std::string& recipe, Vector2 size, float alpha) {
        GameObject& map = MapPicture(holder.transform(), recipe, ui::kCenter, {0, 0}, size);
        map.AddComponent<CanvasGroup>().alpha = alpha;
    };
    // Made before the other parts of the screen, so they are all drawn over it.
    GameObject& backdropMap = ui::CreateElement(root, "MapBackdrop", ui::kCenter, {}, {1920, 1080});
    screen.mapBackdrop = backdropMap;

    // The header spans the screen's width, whatever its shape; its parts keep to its two ends.
    Image& bar = ui::CreatePanel(root, "Header", Color(0.06f, 0.08f, 0.18f, 0.85f), ui::kTop, {0, -20}, {1860, 170});
    RectTransform& barRect = ui::RectOf(bar.gameObject());
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    // With anchors at both sides, the width is the parent's width minus 60: a screen 1920 wide
    // gives a bar of 1860. This replaces the fixed size passed to CreatePanel above.
    barRect.sizeDelta = {-60, 170};
    Transform& h = bar.transform();
    Image& badge = ui::CreatePanel(h, "MapBadge", Color(1, 1, 1, 0.9f), ui::kLeft, {24, 0}, {210, 130});
    screen.mapBadge = &badge.gameObject();
    Label(h, "Caption", S("LevelsCaption"), 34, Color(1, 1, 1, 0.7f), ui::kLeft, {270, 38}, {700, 50}, TextAnchor::MiddleLeft);
    Text& title = Label(h, "Title", "", 84, pal::kText, ui::kLeft, {270, -22}, {560, 100}, TextAnchor::MiddleLeft);
    title.bestFit = true;
    title.minSize = 40;
    title.outlineWidth = 5.0f;
    Image& modeStars = ui::CreatePanel(h, "ModeStars", pal::kPanel, ui::kRight, {-486, 0}, {300, 100});
    Picture(modeStars.transform(), "Icon", SpriteShape::Star, pal::kAccent, ui::kLeft, {20, 0}, {70, 70});
    screen.txtModeStars = Label(modeStars.transform(), "txtModeStars", "", 46, pal::kText, ui::kRight, {-24, 0}, {190, 70},
                                TextAnchor::MiddleRight);
    MenuCoinBox(h, ui::kRight, {-130, 0});
    CoinPackButton(h, ui::kRight, {-24, 0});

    // Between the header and the footer's buttons, shrunk where the screen is short or narrow.
    GameObject& area = ui::CreateElement(root, "ListArea", ui::kCenter, {}, {0, 0});
    // The inset of 210 clears the header, which reaches 20 + 170 = 190 below the top edge.
    ui::RectOf(area).Stretch(30, 140, 30, 210);
    Image& gridCard = ui::CreatePanel(area.transform(), "LevelGrid", Color(0.06f, 0.08f, 0.18f, 0.6f), ui::kCenter, {0, 0}, {1360, 800});
    ui::RectOf(gridCard.gameObject()).pivot = ui::kCenter;
    ShrinkToFit& fit = gridCard.gameObject().AddComponent<ShrinkToFit>();
    // Has to match the card's own size given above, since the shrinking is measured against it.
    fit.design = {1360, 800};
    GameObject& grid = ui::CreateElement(gridCard.transform(), "Buttons", ui::kCenter, {0, -20}, {1320, 760});
    // The card shows three rows; the rows of a longer mode slide up under the finger, and the list
    // springs back to the first rows when let go near them.
    gridCard.gameObject().AddComponent<RectMask2D>();
    ScrollRect& scroll = gridCard.gameObject().AddComponent<ScrollRect>();
    scroll.content = ui::RectOf(grid);
    scroll.horizontal = false;
    scroll.vertical = true;
    // The ScrollRect only follows the finger here, with neither a limit nor a glide of its own;
    // where the list comes to rest is left to the SnapListVertical below.
    scroll.movementType = ScrollMovement::Unrestricted;
    scroll.inertia = false;
    SnapListVertical& snap = gridCard.gameObject().AddComponent<SnapListVertical>();
    snap.rectContainer = ui::RectOf(grid);
    // The grid's starting height is the one resting point at first, and the lower and upper limits
    // begin at the same value. The grid therefore has to be in its place before this line reads
    // it.
    snap.distance = {ui::RectOf(grid).anchoredPosition.y};
    snap.minY = snap.maxY = snap.distance[0];
    screen.levelList = snap;
    screen.columns = kColumns;
    screen.rowsShown = kRowsShown;
    screen.rowStep = kRowStep;
    LevelManager& list = gridCard.gameObject().AddComponent<LevelManager>();
    list.Title = title;
    // Added in index order, so btnLevels[i] belongs to level i + 1.
    for (int i = 0, n = LevelButtonCount(); i < n; ++i) list.btnLevels.emplace_back(BuildLevelButton(grid.transform(), i, fade));
}

namespace {
// ---- a level -----

bool HasReinforcements(const LevelData& level) {
    // All four conditions are needed: the switch, a positive maximum, at least one kind and at
    // least one point. A level with a maximum of 5 but no spawn points gets no spawner.
    // BuildLevelScene uses this one answer both for the fight settings and for creating the
    // spawner, so the two cannot disagree.
    return level.SpawnSmooth && level.maxEnemy > 0 && !level.smoothKinds.empty() && !level.posSpawn.empty();
}

// The spawner's kinds, pool size and spawn points from the level (points given above the floor).
void FillSpawner(PoolSpawner& spawner, const LevelData& level, const FightSceneData& data) {
    // The prefix forms the name under which each kind's template is registered, so kind "hero"
    // becomes "Fighter.hero".
    for (const std::string& kind : level.smoothKinds) spawner.enemies.push_back("Fighter." + kind);
    spawner.maxEnemy = level.maxEnemy;
    int n = 0;
    for (Vector2 p : level.posSpawn) {
        GameObject& point = GameObject::Create("SpawnPoint" + std::to_string(++n), &spawner.transform());
        // Expects the level's raw heights. Points already converted, such as those in
        // LevelSetup::posSpawn, would be raised by the floor a second time.
        const Vector2 at = data.AboveFloor(p);
        point.transform().SetPosition({at.x, at.y, 0});
        spawner.posSpawn.emplace_back(point);
    }
}

// Looks only at the scene's top-level objects and returns the first match, or null when there is
// none, which the callers test for. Objects further down are reached with Find from the root it
// returns.
Transform* RootNamed(Scene& scene, std::string_view name) {
    for (GameObject* go : scene.roots())
        if (go->name() == name) return &go->transform();
    return nullptr;
}

// The mark of one mission: a gold star (with a tick on the end screen) when done, otherwise an empty
// star, with a cross on the end screen.
MissionCheck& BuildCheck(Transform& parent, bool judged) {
    const float size = judged ? 64.0f : 84.0f;
    GameObject& holder = ui::CreateElement(parent, "completedMission", ui::kCenter, {}, {size, size});
    MissionCheck& check = holder.AddComponent<MissionCheck>();
    Image& yes = Picture(holder.transform(), "checkY", SpriteShape::Star, pal::kAccent, ui::kCenter, {}, {size, size});
    GameObject& no = ui::CreateElement(holder.transform(), "checkX", ui::kCenter, {}, {size, size});
    // On the briefing, checkX stays an empty holder, because the mark is placed on a star that the
    // fight scene has already drawn there.
    if (judged) {
        Picture(yes.transform(), "Tick", SpriteShape::Tick, pal::kGood, ui::kBottomRight, {12, -8}, {38, 38});
        Picture(no.transform(), "Slot", SpriteShape::Star, Color(1, 1, 1, 0.18f), ui::kCenter, {}, {size, size});
        Picture(no.transform(), "Cross", SpriteShape::Cross, pal::kBad, ui::kBottomRight, {12, -8}, {38, 38});
    }
    check.checkY = &yes.gameObject();
    check.checkX = &no;
    return check;
}

// The briefing panel's lines are the fight scene's own texts and stars; the end screen gets lines
// of its own between its title and its buttons.
PanelMission* BriefingPanel(Transform& gui) {
    // This path and the names below have to match what BuildFightScene creates. If the card is not
    // there, the result is null and the level simply has no briefing panel.
    Transform* card = gui.Find("MissionPanel/Card");
    if (!card) return nullptr;
    PanelMission& panel = card->gameObject().AddComponent<PanelMission>();
    // Pointers to the three named fields let one loop fill them in order.
    Ref<MissionScript>* lines[] = {&panel.missA, &panel.missB, &panel.missC};
    for (int i = 0; i < 3; ++i) {
        Transform* text = card->Find("txtMission" + std::to_string(i + 1));
        Transform* star = card->Find("MissionStar" + std::to_string(i + 1));
        // A missing text leaves that mission's field unset and the loop goes on; a missing star
        // only leaves the line without its mark.
        if (!text) continue;
        MissionScript& line = text->gameObject().AddComponent<MissionScript>();
        line.txtMission = text->gameObject().GetComponent<Text>();
        if (star) line.completedMission = BuildCheck(*star, false);
        *lines[i] = line;
    }
    return &panel;
}

PanelMission* EndScreenPanel(Transform& gui) {
    Transform* normal = gui.Find("EndGame/endgameNormal");
    if (!normal) return nullptr;
    GameObject& box = ui::CreateElement(*normal, "EndMissions", ui::kCenter, {0, 0}, {880, 300});
    PanelMission& panel = box.AddComponent<PanelMission>();
    Ref<MissionScript>* lines[] = {&panel.missA, &panel.missB, &panel.missC};
    for (int i = 0; i < 3; ++i) {
        // The rows sit at 80, 0 and -80. At 72 high they leave gaps of 8 and together take 232 of
        // the box's 300.
        const float y = 80.0f - static_cast<float>(i) * 80.0f;
        Image& row = ui::CreatePanel(box.transform(), "Mission" + std::to_string(i + 1), Color(0.05f, 0.07f, 0.16f, 0.55f), ui::kCenter,
                                     {0, y}, {880, 72});
        row.raycastTarget = false;
        Text& text = Label(row.transform(), "txtMission", "", 36, pal::kText, ui::kLeft, {100, 0}, {750, 64}, TextAnchor::MiddleLeft);
        text.bestFit = true;
        text.minSize = 22;
        MissionScript& line = row.gameObject().AddComponent<MissionScript>();
        line.txtMission = text;
        GameObject& mark = ui::CreateElement(row.transform(), "Mark", ui::kLeft, {16, 0}, {70, 70});
        line.completedMission = BuildCheck(mark.transform(), true);
        *lines[i] = line;
    }
    return &panel;
}

void BuildLevelScene(Scene& scene, const MODEINFO& mode, const LevelData& level) {
    // A copy, so that the arena changes on the next line stay with this level and do not reach the
    // shared fight data.
    FightSceneData data = FightData();
    level.arena.ApplyTo(data);
    FightSceneSettings settings;
    // Points at the local copy, which has to stay alive until BuildFightScene returns.
    settings.data = &data;
    // The enemies manager waits for reinforcements only where a spawner will send them, so no level
    // is left without a way to be won.
    const bool reinforced = HasReinforcements(level);
    settings.spawnSmooth = reinforced;
    settings.boxer = level.boxer;
    BuildFightScene(settings);

    GameObject& setupGo = GameObject::Create("Level");
    LevelSetup& setup = setupGo.AddComponent<LevelSetup>();
    setup.modeKey = mode.key;
    setup.level = level.number;
    // The level's points are heights above the floor; the scene's are world points.
    setup.playerStart = data.AboveFloor(level.playerStart);
    setup.playerKind = level.playerKind;
    setup.enemies = level.enemies;
    // Only the copies inside setup are converted. The level itself belongs to the scene's
    // registration and is used again at the next load, when it must still hold heights above the
    // floor.
    for (EnemyPlacement& e : setup.enemies) e.position = data.AboveFloor(e.position);
    setup.weapons = level.weapons;
    for (WeaponLying& w : setup.weapons) w.position = data.AboveFloor(w.position);
    setup.SpawnSmooth = level.SpawnSmooth;
    setup.smoothKinds = level.smoothKinds;
    setup.maxEnemy = level.maxEnemy;
    setup.posSpawn.clear();
    for (Vector2 p : level.posSpawn) setup.posSpawn.push_back(data.AboveFloor(p));

    LevelInfoText& info = setupGo.AddComponent<LevelInfoText>();
    if (Transform* hud = RootNamed(scene, "HUD")) {
        Image& plate = ui::CreatePanel(*hud, "LevelPlate", pal::kPanel, ui::kTop, {0, -30}, {460, 80});
        plate.raycastTarget = false;
        // Collected in a list because the mode's name appears in two places: here during the fight
        // and on the end screen further down.
        info.txtMode.emplace_back(Label(plate.transform(), "txtMode", "", 44, pal::kText, ui::kCenter, {0, 2}, {430, 64}));
    }

    // Both stay null when the GUIManager root or the panel's parent is not found, and are passed
    // on to the MissionManager in that state.
    PanelMission* briefing = nullptr;
    PanelMission* ending = nullptr;
    if (Transform* gui = RootNamed(scene, "GUIManager")) {
        briefing = BriefingPanel(*gui);
        ending = EndScreenPanel(*gui);
        if (Transform* card = gui->Find("MissionPanel/Card"))
            info.txtLevel.emplace_back(Label(*card, "txtLevel", "", 44, Color(1, 1, 1, 0.8f), ui::kTop, {0, -42}, {800, 50}));
        if (Transform* normal = gui->Find("EndGame/endgameNormal"))
            info.txtMode.emplace_back(Label(*normal, "txtMode", "", 40, Color(1, 1, 1, 0.8f), ui::kTop, {0, -44}, {800, 50}));
    }

    GameObject& missionsGo = GameObject::Create("MissionManager");
    MissionManager& missions = missionsGo.AddComponent<MissionManager>();
    missions.missC = level.missC;
    missions.rate_health_left = level.rate_health_left;
    missions.completeInSeconds = level.completeInSeconds;
    // The order has meaning: entry 0 is the briefing and entry 1 the end screen.
    missions.loadInfo[0] = briefing;
    missions.loadInfo[1] = ending;

    BuildHazards(level.hazards, data.floorY());
    // Called only now, when setup holds its final world positions, because the extras place
    // fighters and effects from it.
    if (g_extras) g_extras(setup);
    if (reinforced) FillSpawner(GameObject::Create("AutoSpawnEnemies").AddComponent<AutoSpawnEnemies>(), level, data);
    BuildRotateNotice();
}

// ---- two players on one device -----------------------------------------------------------------

// A card over the fight with a title and a row of buttons, each calling a two-player handler.
GameObject& SoloPanel(Transform& root, const char* name, const std::string& title, Text** titleText,
                      std::initializer_list<std::pair<const char*, const char*>> buttons) {
    GameObject& panel = ui::CreateElement(root, name, ui::kCenter, {}, {0, 0});
    ui::RectOf(panel).Stretch();
    Image& veil = ui::CreateImage(panel.transform(), "Veil", nullptr, Color(0, 0, 0, 0.55f), ui::kCenter, {}, {0, 0});
    ui::RectOf(veil.gameObject()).Stretch();
    Image& card = ui::CreatePanel(panel.transform(), "Card", pal::kPanel, ui::kCenter, {}, {1000, 520});
    Text& t = Label(card.transform(), "txtTitle", title, 96, pal::kAccent, ui::kTop, {0, -110}, {920, 130});
    t.bestFit = true;
    t.minSize = 40;
    t.outlineWidth = 5.0f;
    // Optional: a caller that has to change the title later passes a pointer to receive the text,
    // and others pass null.
    if (titleText) *titleText = &t;
    const float n = static_cast<float>(buttons.size());
    float i = 0;
    for (const auto& [handler, label] : buttons) {
        // Centres the row whatever the number of buttons: three stand at -300, 0 and 300, two at
        // -150 and 150. The counter goes up inside this line, so the test for 1 in the next line
        // picks the first button, not the second, for the highlight colour.
        const float x = (i++ - (n - 1) * 0.5f) * 300.0f;
        Button& b = ui::CreateButton(card.transform(), handler, S(label), i == 1 ? pal::kGood : pal::kCool, ui::kBottom, {x, 100}, {270, 120});
        // The handler name serves twice, as the button's object name and as the end of the
        // Inspector call, for example "SoloModeManager.click_Resume". It has to match a registered
        // operation. The string is copied into the listener, which outlives the loop.
        const std::string call = handler;
        b.onClick.AddListener([call] { Inspector::Invoke("SoloModeManager." + call); });
    }
    return panel;
}

// Builds one two-player fight in its plain or boxing form. Unlike a level it has no table entry:
// kinds and places are fixed here and the shared fight data is used unchanged. The rest connects
// the manager to the second joystick, the pause card and the end card.
void BuildTwoPlayerScene(bool boxer) {
    FightSceneData data = FightData();
    FightSceneSettings settings;
    settings.data = &data;
    settings.twoPlayer = true;
    settings.boxer = boxer;
    BuildFightScene(settings);
    GameObject& setupGo = GameObject::Create("Level");
    LevelSetup& setup = setupGo.AddComponent<LevelSetup>();
    setup.modeKey = boxer ? TwoPlayerBoxerSceneName : TwoPlayerClassicSceneName;
    setup.playerKind = boxer ? "boxerHero" : "hero";
    setup.playerStart = data.AboveFloor({-6, 3});
    // The second player takes the single place in the enemies list, so the extras place that
    // fighter in the same way as an enemy. The two start 12 units apart at the same height.
    setup.enemies = {{boxer ? "boxerTwo" : "playerTwo", data.AboveFloor({6, 3}), ""}};
    if (g_extras) g_extras(setup);

    Transform* hud = RootNamed(SceneManager::GetActiveScene(), "HUD");
    GamePlayScreen* screen = GameObject::FindObjectOfType<GamePlayScreen>(true);
    GameObject& managerGo = GameObject::Create("SoloModeManager");
    SoloModeManager& solo = managerGo.AddComponent<SoloModeManager>();
    solo.guiMan = GameObject::FindObjectOfType<GUIManager>(true);
    if (hud) {
        // The second player's stick takes the right half, as the first player's takes the left.
        GameObject& second = ui::CreateElement(*hud, "CanvasPlayer2", ui::kCenter, {}, {0, 0});
        // 960 is half of a 1920 wide layout, which leaves the left half to the first player's
        // stick.
        ui::RectOf(second).Stretch(960, 0, 0, 300);
        // The axis names differ from the first player's MoveX and MoveY, which keeps the two
        // sticks from steering the same fighter.
        VirtualJoystick& stick = ui::CreateJoystick(second.transform(), "Joystick", "MoveX2", "MoveY2", ui::kCenter, {}, {0, 0}, 300);
        ui::RectOf(stick.gameObject()).Stretch();
        stick.floatingBase = true;
        solo.CanvasPlayer2 = second;
        if (screen) screen->CanvasPlayerSecond = second;
    }
    GameObject& canvas = ui::CreateCanvas("SoloMode", 60);
    Text* title = nullptr;
    solo.SoloModePauseGame = SoloPanel(canvas.transform(), "SoloModePauseGame", S("SoloPauseTitle"), nullptr,
                                       {{"click_Resume", "ButtonResume"}, {"click_Reset", "ButtonRestartFight"}, {"click_Menu", "ButtonMenu"}});
    // The title is empty at this point; the text object is passed to the manager below so that it
    // can be filled in when the fight is over.
    solo.SoloModeEndgame = SoloPanel(canvas.transform(), "SoloModeEndgame", "", &title,
                                     {{"click_Retry", "ButtonRematch"}, {"click_Menu", "ButtonMenu"}});
    solo.txtTitle = title;
    BuildRotateNotice();
}

// The endless street: the fight scene in its endless form, the first enemies, and the spawner that
// replaces every enemy that falls.
void BuildEndlessScene(const LevelData& level) {
    FightSceneData data = FightData();
    // Changes only the local copy, as in BuildLevelScene, and has to come before both
    // BuildFightScene and the floor conversions, which read the adapted data.
    level.arena.ApplyTo(data);
    FightSceneSettings settings;
    settings.data = &data;
    settings.endless = true;
    BuildFightScene(settings);
    GameObject& setupGo = GameObject::Create("Level");
    LevelSetup& setup = setupGo.AddComponent<LevelSetup>();
    setup.modeKey = EndlessSceneName;
    setup.playerStart = data.AboveFloor(level.playerStart);
    setup.enemies = level.enemies;
    for (EnemyPlacement& e : setup.enemies) e.position = data.AboveFloor(e.position);
    setup.weapons = level.weapons;
    for (WeaponLying& w : setup.weapons) w.position = data.AboveFloor(w.position);
    // Has to run before the loop below, because the loop can only mark fighters that already
    // exist.
    if (g_extras) g_extras(setup);
    // The street's own fighters are endless ones: a fallen enemy is replaced rather than counted.
    for (GameObject* root : SceneManager::GetActiveScene().roots()) {
        std::vector<HealthScript*> fighters;
        // The flag includes inactive objects, so a fighter that is switched off for now is marked
        // as well.
        root->GetComponentsInChildren(fighters, true);
        for (HealthScript* h : fighters) h->endlessMode = true;
    }
    GameObject& spawnerGo = GameObject::Create("EndlessModeManager");
    EndlessModeManager& spawner = spawnerGo.AddComponent<EndlessModeManager>();
    // Without that root the spawner is still created, just with enemiesMan unset.
    if (Transform* managers = RootNamed(SceneManager::GetActiveScene(), "EnemiesManager")) spawner.enemiesMan = &managers->gameObject();
    // The same filling as for a level's reinforcements, but without the HasReinforcements test:
    // here the spawner is always made.
    FillSpawner(spawner, level, data);
    // The holder of a revive request outlives the scene; the first endless run makes it.
    if (!ReviveState::Instance) GameObject::Create("ReviveState").AddComponent<ReviveState>();
    BuildRotateNotice();
}
}  // namespace

// The callback is read when a scene is built, not when it is registered, so it may be set after
// RegisterLevels as long as no level has been loaded yet. A second call replaces the first.
void SetLevelExtras(LevelExtras extras) { g_extras = std::move(extras); }

// Loads both tables before registering anything here, so a failure in either returns false with no
// scene added by this function. The order after that matters too: the mode infos go to
// SelectionState and the menu is registered ahead of all fights.
bool RegisterLevels(const std::string& contentDir, std::string& error) {
    const std::string path = (std::filesystem::path(contentDir) / "data" / "modes.json").string();
    if (!LoadModeTable(path, error)) return false;
    if (!LoadMenuData((std::filesystem::path(contentDir) / "data" / "menu.json").string(), error)) return false;
    SelectionState::SetModeTable(LinkedModeInfos());
    RegisterModeReadouts();
    RegisterMenuReadouts();
    MissionManager::RegisterReadouts();
    RegisterLevelReadouts();
    // Comes before every other scene registered here, which the menu's build index of 0 depends
    // on.
    SceneManager::Register(MenuSceneName, [](Scene&) { BuildMenuScene(); });
    RegisterSpawnerReadouts();
    // Each builder captures its own copies of the mode info and the level, so a scene can be built
    // any number of times and does not depend on the loop's variables.
    for (const ModeData& mode : ModeTable())
        for (const LevelData& level : mode.levels)
            SceneManager::Register(PrefKeys::LevelScene(mode.info.key, level.number),
                                   [info = mode.info, level](Scene& scene) { BuildLevelScene(scene, info, level); });
    // One builder serves both scenes; the captured flag selects the kinds, the scene name and the
    // boxing setting.
    for (bool boxer : {false, true})
        SceneManager::Register(boxer ? TwoPlayerBoxerSceneName : TwoPlayerClassicSceneName, [boxer](Scene&) { BuildTwoPlayerScene(boxer); });
    RegisterSoloReadouts();
    // The endless scene exists only when the table supplies its level. Without one the name is not
    // registered, and loading still counts as a success.
    if (const LevelData* endless = EndlessLevel())
        SceneManager::Register(EndlessSceneName, [level = *endless](Scene&) { BuildEndlessScene(level); });
    return true;
}

}  // namespace fs
