/*
 * Turns the JSON mode file into a checked table of modes and levels and answers lookups on it.
 * LoadModeTable hands the parsed document to ReadTable, which reads each mode and passes its
 * levels to ReadLevel; the smaller readers beneath refuse unknown fields and values out of range,
 * naming the place in the file. Results are built aside and replace the shared table only when the
 * whole document has passed. The kind checks have to be set before a load to take part in it.
 * Pointers handed out by the lookups point into the shared table, so fetch them again after a
 * reload.
 */
#include "content/levels/mode_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/data_file.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/text_file.hpp"
#include "platform/render/sprite.hpp"

namespace fs {

namespace {
using nlohmann::json;

// Replaced as a whole by LoadModeTable. Assigning a new vector frees the old elements, which ends
// the life of pointers FindLevelData gave out earlier.
std::vector<ModeData> g_modes;
std::optional<LevelData> g_endless;
// While this is empty, kind names are accepted unchecked; the same goes for g_weaponKnown.
std::function<bool(const std::string&)> g_kindKnown;
std::function<bool(const std::string&)> g_weaponKnown;

using data::Fail;
using data::Num;
using data::OnlyKnown;
using data::OptNumber;
using data::ReadInt;
using data::ReadName;
using data::ReadNumber;
using data::Required;

// Ceilings of the table's lists: enough for any designed content, and a refusal for a runaway file
// instead of a scene the game cannot build or run.
constexpr size_t kMostModes = 32;
constexpr size_t kMostLevels = 200;
constexpr size_t kMostEnemies = 64;
constexpr size_t kMostSpawnKinds = 16;
constexpr size_t kMostSpawnPoints = 16;
constexpr size_t kMostMapShapes = 64;

// A coarse box only. ReadLevel narrows x to the arena's width through its inside helper; y gets no
// closer check there.
Vector2 ReadPoint(const json& v, const std::string& where) { return data::ReadPoint(v, where, {-200, -50}, {200, 200}); }

std::string ReadKind(const json& v, const std::string& where) {
    std::string kind = ReadName(v, where);
    if (g_kindKnown && !g_kindKnown(kind)) Fail(where, "\"" + kind + "\" is not a fighter kind");
    return kind;
}

std::string ReadWeaponKind(const json& v, const std::string& where) {
    std::string kind = ReadName(v, where);
    if (g_weaponKnown && !g_weaponKnown(kind)) Fail(where, "\"" + kind + "\" is not a weapon kind of weapons.json");
    return kind;
}

// An absent key gives nullopt rather than a default colour, so that ApplyTo can tell "not given"
// from a colour and leave the scene's own in place.
std::optional<Color> OptColor(const json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key)) return std::nullopt;
    return data::ReadColor(obj[key], where + "." + key);
}

// The fields stay optional because a level stores only its differences. The checks here are per
// field, except for the three camera sizes, which must also agree with each other.
ArenaTweaks ReadTweaks(const json& level, const std::string& where) {
    ArenaTweaks t;
    if (level.contains("arena")) {
        const json& a = level["arena"];
        const std::string w = where + ".arena";
        if (!a.is_object()) Fail(w, "should be an object");
        OnlyKnown(a, {"width", "height", "wallThickness", "floorColor", "wallColor", "skyTop", "skyBottom"}, w);
        t.width = OptNumber(a, "width", w, 4, 200);
        t.height = OptNumber(a, "height", w, 4, 200);
        t.wallThickness = OptNumber(a, "wallThickness", w, 0.2f, 20);
        t.floorColor = OptColor(a, "floorColor", w);
        t.wallColor = OptColor(a, "wallColor", w);
        t.skyTop = OptColor(a, "skyTop", w);
        t.skyBottom = OptColor(a, "skyBottom", w);
    }
    if (level.contains("camera")) {
        const json& c = level["camera"];
        const std::string w = where + ".camera";
        if (!c.is_object()) Fail(w, "should be an object");
        OnlyKnown(c, {"ortgSizeMin", "ortgSizeMax", "ortgSizeNormal", "timeScale", "smooth", "speedZoomOut", "stopcam"}, w);
        t.ortgSizeMin = OptNumber(c, "ortgSizeMin", w, 1, 100);
        t.ortgSizeMax = OptNumber(c, "ortgSizeMax", w, 1, 100);
        t.ortgSizeNormal = OptNumber(c, "ortgSizeNormal", w, 1, 100);
        t.timeScale = OptNumber(c, "timeScale", w, 0.05f, 4);
        t.smooth = OptNumber(c, "smooth", w, 0, 1);
        t.speedZoomOut = OptNumber(c, "speedZoomOut", w, 0, 100);
        t.stopcam = data::OptFlag(c, "stopcam", w);
        // A level may give just one of the three sizes, so the order is tested on a default scene
        // with the tweaks laid over it. A lone ortgSizeMax, for example, is compared with the
        // default normal size, and refused if it is smaller.
        FightSceneData probe;
        t.ApplyTo(probe);
        if (probe.ortgSizeMin > probe.ortgSizeNormal || probe.ortgSizeNormal > probe.ortgSizeMax)
            Fail(w, "ortgSizeMin <= ortgSizeNormal <= ortgSizeMax should hold");
    }
    return t;
}

// Fields left out keep LevelData's own defaults: HEALTH_LEFT, 30 for rate_health_left and 15 for
// completeInSeconds. Both numbers can be given whichever mission is chosen.
void ReadMissions(const json& level, LevelData& out, const std::string& where) {
    if (!level.contains("missions")) return;
    const json& m = level["missions"];
    const std::string w = where + ".missions";
    if (!m.is_object()) Fail(w, "should be an object");
    OnlyKnown(m, {"missC", "rate_health_left", "completeInSeconds"}, w);
    if (m.contains("missC")) {
        // Comparing the JSON value directly also covers wrong types: a number or null equals
        // neither text and ends in the same refusal.
        const json& k = m["missC"];
        if (k == "HEALTH_LEFT") out.missC = MISSION::HEALTH_LEFT;
        else if (k == "COMPLETE_IN") out.missC = MISSION::COMPLETE_IN;
        else Fail(w + ".missC", "should be \"HEALTH_LEFT\" or \"COMPLETE_IN\"");
    }
    if (auto v = OptNumber(m, "rate_health_left", w, 0, 99)) out.rate_health_left = *v;
    if (auto v = OptNumber(m, "completeInSeconds", w, 1, 600)) out.completeInSeconds = *v;
}

// The arena's hazards: each names a kind and its place; a kind takes only its own sizes.
void ReadHazards(const json& hazards, LevelData& d, float halfWidth, const std::string& where) {
    data::ReadList(hazards, where + ".hazards", 0, 8);
    // The level's own height wins over the default scene's, so d.arena has to be filled before the
    // hazards are read. It caps how high a pendulum may hang.
    const float arenaHeight = d.arena.height ? *d.arena.height : FightSceneData{}.arenaHeight;
    for (size_t i = 0; i < hazards.size(); ++i) {
        const std::string w = where + ".hazards[" + std::to_string(i) + "]";
        const json& e = hazards[i];
        if (!e.is_object()) Fail(w, "should be an object");
        HazardPlacement h;
        h.kind = ReadName(Required(e, "kind", w), w + ".kind");
        if (h.kind == "pendulum") {
            OnlyKnown(e, {"kind", "x", "height", "length", "swing", "spiked"}, w);
            if (e.contains("spiked")) h.spiked = data::ReadFlag(e["spiked"], w + ".spiked");
            if (auto v = OptNumber(e, "height", w, 2, arenaHeight)) h.height = *v;
            // Height and length may each be left out, and the clearance test below then uses
            // HazardPlacement's default for the missing one. With height 6, length 4 passes (4 +
            // 1.2 = 5.2), while length 5 is refused (6.2).
            if (auto v = OptNumber(e, "length", w, 1, 20)) h.length = *v;
            if (auto v = OptNumber(e, "swing", w, -120, 120)) h.swing = *v;
            // The weight must swing clear of the floor, or it wedges there and never moves.
            if (h.length + 1.2f > h.height) Fail(w + ".length", "should leave the weight clear of the floor (length + 1.2 <= height)");
        } else if (h.kind == "spikes") {
            OnlyKnown(e, {"kind", "x", "width"}, w);
            if (auto v = OptNumber(e, "width", w, 0.5f, 12)) h.width = *v;
        } else {
            Fail(w + ".kind", "\"" + h.kind + "\" is not a hazard kind (\"pendulum\" or \"spikes\")");
        }
        // Common to both kinds, and read last: the kind's own field check has already run, which
        // is why "x" appears in both lists of known fields.
        h.x = ReadNumber(Required(e, "x", w), w + ".x", -halfWidth + 0.5f, halfWidth - 0.5f);
        d.hazards.push_back(h);
    }
}

// Reads one level in dependency order: the arena tweaks come first, because the width they may set
// bounds the positions of the player, enemies, weapons, hazards and spawn points. The boxer and
// playerKind fields are left at their defaults here; ReadTable fills them in from the mode.
LevelData ReadLevel(const json& level, int number, float arenaHalfWidth, const std::string& where) {
    if (!level.is_object()) Fail(where, "should be an object");
    OnlyKnown(level, {"comment", "arena", "camera", "playerStart", "enemies", "SpawnSmooth", "smoothKinds", "maxEnemy", "posSpawn", "missions", "weapons", "hazards"}, where);
    LevelData d;
    d.number = number;
    d.arena = ReadTweaks(level, where);
    // The arena is centred on x = 0, so positions run from minus to plus this value. A level width
    // of 30 gives 15, and with the 0.5 margin kept from the walls x may go from -14.5 to 14.5.
    const float halfWidth = d.arena.width ? *d.arena.width * 0.5f : arenaHalfWidth;

    // Checks x only and returns the point unchanged, so it can wrap a read. A point outside is
    // refused, not moved.
    auto inside = [&](Vector2 p, const std::string& w) {
        if (p.x < -halfWidth + 0.5f || p.x > halfWidth - 0.5f) Fail(w, "should lie inside the arena (|x| < " + Num(halfWidth - 0.5f) + ")");
        return p;
    };
    if (level.contains("playerStart")) d.playerStart = inside(ReadPoint(level["playerStart"], where + ".playerStart"), where + ".playerStart");
    // Meant for the default start, which no check has seen: in an arena 10 wide, x = -7 is moved
    // to -4.5. A start given in the file has already passed inside, so the clamp leaves it alone.
    d.playerStart.x = std::clamp(d.playerStart.x, -halfWidth + 0.5f, halfWidth - 0.5f);

    const json& enemies = Required(level, "enemies", where);
    // At least one enemy is required, even in a level whose spawner sends more.
    data::ReadList(enemies, where + ".enemies", 1, kMostEnemies);
    for (size_t i = 0; i < enemies.size(); ++i) {
        const std::string w = where + ".enemies[" + std::to_string(i) + "]";
        const json& e = enemies[i];
        if (!e.is_object()) Fail(w, "should be an object");
        OnlyKnown(e, {"kind", "x", "y", "weapon"}, w);
        EnemyPlacement p;
        p.kind = ReadKind(Required(e, "kind", w), w + ".kind");
        if (e.contains("weapon")) p.weapon = ReadWeaponKind(e["weapon"], w + ".weapon");
        p.position.x = ReadNumber(Required(e, "x", w), w + ".x", -halfWidth + 0.5f, halfWidth - 0.5f);
        p.position.y = e.contains("y") ? ReadNumber(e["y"], w + ".y", 0, 50) : 3.0f;  // dropped in from just above the floor
        d.enemies.push_back(p);
    }

    if (level.contains("weapons")) {
        const json& weapons = level["weapons"];
        data::ReadList(weapons, where + ".weapons", 0, 16);
        for (size_t i = 0; i < weapons.size(); ++i) {
            const std::string w = where + ".weapons[" + std::to_string(i) + "]";
            const json& e = weapons[i];
            if (!e.is_object()) Fail(w, "should be an object");
            OnlyKnown(e, {"kind", "x", "y"}, w);
            WeaponLying lying;
            lying.kind = ReadWeaponKind(Required(e, "kind", w), w + ".kind");
            lying.position.x = ReadNumber(Required(e, "x", w), w + ".x", -halfWidth + 0.5f, halfWidth - 0.5f);
            lying.position.y = e.contains("y") ? ReadNumber(e["y"], w + ".y", 0, 50) : 0.6f;  // on the floor
            d.weapons.push_back(lying);
        }
    }

    if (level.contains("hazards")) ReadHazards(level["hazards"], d, halfWidth, where);

    d.SpawnSmooth = data::OptFlag(level, "SpawnSmooth", where).value_or(d.SpawnSmooth);
    // With the flag set, all three spawner fields become required, so a spawner has at least one
    // kind and one point to pick from.
    if (d.SpawnSmooth) {
        d.maxEnemy = ReadInt(Required(level, "maxEnemy", where), where + ".maxEnemy", 1, 50);
        const json& kinds = Required(level, "smoothKinds", where);
        data::ReadList(kinds, where + ".smoothKinds", 1, kMostSpawnKinds);
        for (size_t i = 0; i < kinds.size(); ++i) d.smoothKinds.push_back(ReadKind(kinds[i], where + ".smoothKinds[" + std::to_string(i) + "]"));
        const json& points = Required(level, "posSpawn", where);
        data::ReadList(points, where + ".posSpawn", 1, kMostSpawnPoints);
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string w = where + ".posSpawn[" + std::to_string(i) + "]";
            d.posSpawn.push_back(inside(ReadPoint(points[i], w), w));
        }
    } else {
        // Refused instead of ignored, so a level that lists spawn points but lacks the flag shows
        // up at load time rather than running without reinforcements.
        for (const char* k : {"maxEnemy", "smoothKinds", "posSpawn"})
            if (level.contains(k)) Fail(where + "." + k, "only applies with \"SpawnSmooth\": true");
    }
    ReadMissions(level, d, where);
    return d;
}

// Checks each entry as a recipe of its own, so an error can name the entry, then joins the texts
// into the single string that ParseMapRecipe can split again.
std::string ReadMap(const json& v, const std::string& where) {
    data::ReadList(v, where, 1, kMostMapShapes);
    std::string recipe;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string w = where + "[" + std::to_string(i) + "]";
        if (!v[i].is_string()) Fail(w, "should be a text \"Shape #rrggbb x y w h [degrees]\"");
        std::vector<MapShape> one;
        std::string why;
        // An entry such as "A...; B..." parses well but yields two shapes, and a blank one yields
        // none. In both cases the parser leaves no reason, hence the fallback text.
        if (!ParseMapRecipe(v[i].get<std::string>(), one, why) || one.size() != 1) Fail(w, why.empty() ? "should hold one shape" : why);
        if (!recipe.empty()) recipe += "; ";
        recipe += v[i].get<std::string>();
    }
    return recipe;
}

// Holding place for the endless level, since ReadTable returns only the modes. LoadModeTable
// copies it to g_endless once the read has succeeded; ReadTable clears it first, so a file without
// the entry does not keep the one from an earlier load.
std::optional<LevelData> g_endlessRead;

// Builds the table without touching g_modes. Code after a Fail takes the checked condition as met,
// so Fail must not return.
std::vector<ModeData> ReadTable(const json& doc) {
    if (!doc.is_object()) Fail("(top)", "should be an object with \"modes\"");
    OnlyKnown(doc, {"comment", "modes", "endless"}, "(top)");
    const json& modes = Required(doc, "modes", "(top)");
    data::ReadList(modes, "modes", 1, kMostModes);
    std::vector<ModeData> table;
    std::set<std::string> keys;
    const float baseHalfWidth = FightSceneData{}.arenaWidth * 0.5f;
    for (size_t i = 0; i < modes.size(); ++i) {
        const json& m = modes[i];
        std::string where = "modes[" + std::to_string(i) + "]";
        if (!m.is_object()) Fail(where, "should be an object");
        // Added before the field checks so that their messages carry the key as well as the index,
        // as in modes[2] "Street". A missing or non-text key is left for the read below to refuse.
        if (m.contains("key") && m["key"].is_string()) where += " \"" + m["key"].get<std::string>() + "\"";
        OnlyKnown(m, {"comment", "key", "title", "unlockPrice", "map", "nextModeKey", "levels", "boxer", "playerKind"}, where);
        ModeData mode;
        mode.info.key = ReadName(Required(m, "key", where), where + ".key");
        // Digits would let two records run together: "Ring1" followed by level 2 and "Ring"
        // followed by level 12 both read "Ring12". The cast is needed because isalpha is undefined
        // for negative char values.
        for (char c : mode.info.key)
            if (!std::isalpha(static_cast<unsigned char>(c))) Fail(where + ".key", "should be letters only (level numbers follow it in saved keys)");
        // FindLevelData stops at the first match, so the levels of a second mode with the same key
        // could not be reached.
        if (!keys.insert(mode.info.key).second) Fail(where + ".key", "repeats an earlier mode's key");
        // Level records add digits, which no fixed key has; the unlock flag adds letters only.
        if (const std::string flag = PrefKeys::ModeUnlocked(mode.info.key); PrefKeys::IsFixedKey(flag))
            Fail(where + ".key", "makes the saved key \"" + flag + "\", which the game already uses for something else");
        mode.info.title = ReadName(Required(m, "title", where), where + ".title");
        mode.info.unlockPrice = ReadInt(Required(m, "unlockPrice", where), where + ".unlockPrice", 0, 100000000);
        mode.info.mapSprite = ReadMap(Required(m, "map", where), where + ".map");
        // Matters for the last mode only: LinkedModeInfos overwrites the link of each mode that
        // has another after it.
        if (auto next = data::OptText(m, "nextModeKey", where)) mode.info.nextModeKey = *next;
        const json& levels = Required(m, "levels", where);
        data::ReadList(levels, where + ".levels", 1, kMostLevels);
        // The index counts from 0 and the level number from 1; the message shows both, as in
        // levels[4] (level 5).
        for (size_t n = 0; n < levels.size(); ++n)
            mode.levels.push_back(ReadLevel(levels[n], static_cast<int>(n) + 1, baseHalfWidth,
                                            where + ".levels[" + std::to_string(n) + "] (level " + std::to_string(n + 1) + ")"));
        const bool boxer = m.contains("boxer") && data::ReadFlag(m["boxer"], where + ".boxer");
        std::string playerKind = "hero";
        if (m.contains("playerKind")) {
            playerKind = ReadName(m["playerKind"], where + ".playerKind");
            if (g_kindKnown && !g_kindKnown(playerKind)) Fail(where + ".playerKind", "\"" + playerKind + "\" is not a fighter kind");
        }
        // Copied into each level because FindLevelData hands out a level without its mode. The
        // endless level belongs to no mode, so it keeps the defaults, false and "hero".
        for (LevelData& l : mode.levels) {
            l.boxer = boxer;
            l.playerKind = playerKind;
        }
        // Must come before the move below, which takes the levels out of mode.
        mode.info.levelCount = static_cast<int>(mode.levels.size());
        table.push_back(std::move(mode));
    }
    // A link that leads nowhere would strand the player after the mode's last level.
    const ModeData& last = table.back();
    // Tested after the loop, when the set holds the keys of the whole table, so the last mode may
    // link back to an earlier one or to itself. An empty link is allowed.
    if (!last.info.nextModeKey.empty() && !keys.count(last.info.nextModeKey))
        Fail("modes[" + std::to_string(table.size() - 1) + "] \"" + last.info.key + "\".nextModeKey", "names no mode of the table");
    // The endless street: a level whose reinforcements never stop (its spawner's pool comes round
    // again), so it must name them.
    g_endlessRead.reset();
    if (doc.contains("endless")) {
        LevelData endless = ReadLevel(doc["endless"], 1, baseHalfWidth, "endless");
        if (!endless.SpawnSmooth) Fail("endless.SpawnSmooth", "should be true: the endless street sends enemy after enemy");
        g_endlessRead = std::move(endless);
    }
    return table;
}
}  // namespace

// Takes effect at the next load; a table already loaded is not checked again. Passing an empty
// function turns the check off.
void SetFighterKindCheck(std::function<bool(const std::string& kind)> known) { g_kindKnown = std::move(known); }
void SetWeaponKindCheck(std::function<bool(const std::string& kind)> known) { g_weaponKnown = std::move(known); }

// Each test asks whether a value was given, not what it is: a stopcam of false or a smooth of 0
// still overwrites the scene's. ReadTweaks also uses this on a scratch scene to check the camera
// sizes.
void ArenaTweaks::ApplyTo(FightSceneData& d) const {
    if (width) d.arenaWidth = *width;
    if (height) d.arenaHeight = *height;
    if (wallThickness) d.wallThickness = *wallThickness;
    if (floorColor) d.floorColor = *floorColor;
    if (wallColor) d.wallColor = *wallColor;
    if (skyTop) d.skyTop = *skyTop;
    if (skyBottom) d.skyBottom = *skyBottom;
    if (ortgSizeMin) d.ortgSizeMin = *ortgSizeMin;
    if (ortgSizeMax) d.ortgSizeMax = *ortgSizeMax;
    if (ortgSizeNormal) d.ortgSizeNormal = *ortgSizeNormal;
    if (timeScale) d.timeScale = *timeScale;
    if (smooth) d.smooth = *smooth;
    if (speedZoomOut) d.speedZoomOut = *speedZoomOut;
    if (stopcam) d.stopcam = *stopcam;
}

// Works piece by piece and stops at the first bad one. After a failure out still holds the shapes
// read before it, so use it only when the result is true; error is written only on failure.
bool ParseMapRecipe(const std::string& recipe, std::vector<MapShape>& out, std::string& error) {
    out.clear();
    std::stringstream all(recipe);
    std::string piece;
    while (std::getline(all, piece, ';')) {
        std::istringstream in(piece);
        MapShape s;
        std::string color;
        if (!(in >> s.shape)) continue;  // an empty piece between separators
        SpriteShape shape;
        if (!SpriteShapeNamed(s.shape, shape)) {
            error = "\"" + s.shape + "\" is not a shape the map can draw";
            return false;
        }
        // A missing colour word and a malformed one both end as nullopt, so one message serves for
        // the two.
        const std::optional<Color> parsed = in >> color ? data::ParseHexColor(color) : std::nullopt;
        if (parsed) s.color = *parsed;
        if (!parsed) {
            error = "\"" + piece + "\" needs a colour like #2a3350 after the shape";
            return false;
        }
        if (!(in >> s.x >> s.y >> s.w >> s.h)) {
            error = "\"" + piece + "\" needs x y w h (0..1 of the picture) after the colour";
            return false;
        }
        in >> s.rotation;
        std::string extra;
        // Without an angle, the read above leaves rotation at 0 but puts the stream in a failed
        // state. Clearing it lets this read look for leftovers; otherwise "... 0.5 0.5 tilted"
        // would pass with the stray word unnoticed.
        if (in.clear(), in >> extra) {
            error = "\"" + piece + "\" has more than x y w h and an angle";
            return false;
        }
        // Written as "not within" so that NaN, which fails every comparison, is refused too.
        // Places beyond 0..1 are allowed, so a shape may hang over the picture's edge.
        if (!(s.x >= -3 && s.x <= 3 && s.y >= -3 && s.y <= 3)) {
            error = "\"" + piece + "\" should have a place within -3..3 of the picture";
            return false;
        }
        if (!(s.rotation >= -360 && s.rotation <= 360)) {
            error = "\"" + piece + "\" should have an angle within -360..360 degrees";
            return false;
        }
        if (!(s.w > 0 && s.h > 0 && s.w <= 3 && s.h <= 3)) {
            error = "\"" + piece + "\" should have a size within 0..3 of the picture";
            return false;
        }
        out.push_back(s);
    }
    return true;
}

// The read goes into a local vector, and both globals change only after it succeeds, so a bad file
// leaves the previous modes and endless level in use.
bool LoadModeTable(const std::string& path, std::string& error) {
    std::vector<ModeData> modes;
    if (!data::LoadDataFile(path, error, [&](const json& doc) { modes = ReadTable(doc); })) return false;
    g_modes = std::move(modes);
    g_endless = g_endlessRead;
    return true;
}

const std::vector<ModeData>& ModeTable() { return g_modes; }
const LevelData* EndlessLevel() { return g_endless ? &*g_endless : nullptr; }

// Levels count from 1, so level 3 is element 2. An unknown key, level 0 or a level past the mode's
// last gives null, which callers have to handle.
const LevelData* FindLevelData(const std::string& modeKey, int level) {
    for (const ModeData& m : g_modes)
        if (m.info.key == modeKey && level >= 1 && level <= static_cast<int>(m.levels.size())) return &m.levels[static_cast<size_t>(level) - 1];
    return nullptr;
}

std::vector<MODEINFO> LinkedModeInfos() {
    std::vector<MODEINFO> infos;
    for (const ModeData& m : g_modes) infos.push_back(m.info);
    // Chains the modes in table order: of A, B and C, A links to B, B to C, and C keeps the link
    // from the file. Writing j + 1 < size avoids size() - 1, which would wrap around on an empty
    // table. Only the copies change, not g_modes.
    for (size_t j = 0; j + 1 < infos.size(); ++j) infos[j].nextModeKey = infos[j + 1].key;
    return infos;
}

}  // namespace fs
