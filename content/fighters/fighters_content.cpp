/*
 * Turns the fighters' JSON document into checked records and keeps one loaded set that other code
 * can look up by name. LoadFightersData hands the parsed document to ReadFighters, which reads the
 * kinds first, through ReadKind, and then the optional arena list, because a placement has to name
 * a kind that is already read. Everything is gathered in a local FightersData and moved into
 * g_fighters only when loading succeeds. Fighters and FindFighterKind read that shared set, which
 * stays empty until the first successful load.
 */
#include "content/fighters/fighters_content.hpp"

#include "platform/core/data_file.hpp"
#include "platform/core/tags.hpp"

namespace fs {

namespace {

using data::Json;

FightersData g_fighters;

// Every list has a ceiling: a runaway file is refused rather than building a scene nobody can run.
constexpr size_t kMostKinds = 64;
constexpr size_t kMostArenaFighters = 32;
// Where a fighter may stand: well inside what any arena can be.
constexpr float kMostAcross = 100.0f;
constexpr float kLowest = -50.0f;
constexpr float kHighest = 200.0f;

// Starts from the defaults in FighterKind and replaces only what the entry gives: each optional
// read falls back to the value already in k, so a kind without "health" keeps 10. The path in
// where, for example kinds.hero, goes along with the checks to say which entry is meant.
FighterKind ReadKind(const std::string& name, const Json& v) {
    const std::string where = "kinds." + name;
    data::ReadObject(v, where,
                     {"side", "layer", "control", "rangeAttack", "health", "power", "moveSpeed", "timeLockControl", "gravity",
                      "scale", "limbRadius", "headRadius", "flashTime", "ratioAttack", "autoAttack", "boxer", "glove",
                      "colorNormal", "colorHit", "coloHitA", "outline"});
    FighterKind k;
    k.name = name;
    if (const Json* side = data::Find(v, "side")) k.side = data::ReadChoice(*side, where + ".side", {"Player", "Enemy"});
    k.layer = data::OptText(v, "layer", where).value_or(k.layer);
    // Runs after the default has been applied, so an entry without a layer still needs "Enemy" to
    // exist. The layers therefore have to be known before the fighters are loaded.
    if (LayerMask::NameToLayer(k.layer) < 0) data::Fail(where + ".layer", "\"" + k.layer + "\" is not a layer of settings.json");
    if (const Json* control = data::Find(v, "control"))
        k.control = data::ReadChoice(*control, where + ".control", {"player", "playerTwo", "ai", "none"});
    k.rangeAttack = data::OptNumber(v, "rangeAttack", where, 0, 100).value_or(k.rangeAttack);
    k.health = data::OptInt(v, "health", where, 1, 100000).value_or(k.health);
    k.power = data::OptNumber(v, "power", where, 0, 100000).value_or(k.power);
    k.moveSpeed = data::OptNumber(v, "moveSpeed", where, 0, 1000).value_or(k.moveSpeed);
    k.timeLockControl = data::OptNumber(v, "timeLockControl", where, 0, 60).value_or(k.timeLockControl);
    k.gravity = data::OptNumber(v, "gravity", where, -100, 100).value_or(k.gravity);
    k.scale = data::OptNumber(v, "scale", where, 0.05f, 10).value_or(k.scale);
    k.limbRadius = data::OptNumber(v, "limbRadius", where, 0.02f, 2).value_or(k.limbRadius);
    k.headRadius = data::OptNumber(v, "headRadius", where, 0.1f, 3).value_or(k.headRadius);
    // The JSON key flashTime fills the field timedelay, so a search for one name does not lead to
    // the other.
    k.timedelay = data::OptNumber(v, "flashTime", where, 0, 10).value_or(k.timedelay);
    k.ratioAttack = data::OptNumber(v, "ratioAttack", where, 0, 100).value_or(k.ratioAttack);
    k.autoAttack = data::OptFlag(v, "autoAttack", where).value_or(k.autoAttack);
    k.boxer = data::OptFlag(v, "boxer", where).value_or(k.boxer);
    k.glove = data::OptColor(v, "glove", where).value_or(k.glove);
    k.colorNormal = data::OptColor(v, "colorNormal", where).value_or(k.colorNormal);
    k.colorHit = data::OptColor(v, "colorHit", where).value_or(k.colorHit);
    k.coloHitA = data::OptColor(v, "coloHitA", where).value_or(k.coloHitA);
    k.outline = data::OptColor(v, "outline", where).value_or(k.outline);
    return k;
}

// Appends to d, so d has to arrive empty. At least one kind is required, while a document without
// "arena" is accepted and leaves that list empty.
void ReadFighters(const Json& doc, FightersData& d) {
    data::OnlyKnown(doc, {"comment", "kinds", "arena"}, "(top)");
    const Json& kinds = data::ReadTable(data::Required(doc, "kinds", "(top)"), "kinds", 1, kMostKinds, "fighter kinds");
    for (auto it = kinds.begin(); it != kinds.end(); ++it) d.kinds.push_back(ReadKind(it.key(), it.value()));
    const Json* arena = data::Find(doc, "arena");
    if (!arena) return;
    data::ReadList(*arena, "arena", 0, kMostArenaFighters);
    for (size_t i = 0; i < arena->size(); ++i) {
        const std::string where = "arena[" + std::to_string(i) + "]";
        const Json& e = data::ReadObject((*arena)[i], where, {"name", "kind", "at"});
        FighterPlacement p;
        p.name = data::ReadName(data::Required(e, "name", where), where + ".name");
        p.kind = data::ReadName(data::Required(e, "kind", where), where + ".kind");
        bool known = false;
        for (const FighterKind& k : d.kinds) known = known || k.name == p.kind;
        if (!known) data::Fail(where + ".kind", "\"" + p.kind + "\" is not one of the kinds");
        // These corners let x run from -100 to 100 and y from -50 to 200.
        p.at = data::ReadPoint(data::Required(e, "at", where), where + ".at", {-kMostAcross, kLowest}, {kMostAcross, kHighest});
        d.arena.push_back(p);
    }
}

}  // namespace

bool LoadFightersData(const std::string& path, std::string& error) {
    FightersData d;
    if (!data::LoadDataFile(path, error, [&](const Json& doc) { ReadFighters(doc, d); })) return false;
    // The old entries go away here, so a FighterKind pointer obtained before a reload must not be
    // used after it.
    g_fighters = std::move(d);
    return true;
}

const FightersData& Fighters() { return g_fighters; }

// Gives null for an unknown name, so the result has to be tested. The pointer leads into the
// loaded set itself, not to a copy.
const FighterKind* FindFighterKind(const std::string& name) {
    for (const FighterKind& k : g_fighters.kinds)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace fs
