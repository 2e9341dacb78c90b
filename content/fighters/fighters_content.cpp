#include "content/fighters/fighters_content.hpp"

#include "content/common/data_file.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/tags.hpp"

namespace fs {

namespace {

using nlohmann::json;

FightersData g_fighters;

struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Color ParseColor(const json& v, const std::string& where) {
    auto c = v.is_string() ? content::ParseHexColor(v.get<std::string>()) : std::nullopt;
    if (!c) throw BadField(where + " should be a colour like \"#46b4ff\"");
    return *c;
}

float Number(const json& obj, const char* key, float fallback, const std::string& where, float lo, float hi) {
    if (!obj.contains(key)) return fallback;
    const json& v = obj[key];
    const std::string field = where + "." + key;
    if (!v.is_number()) throw BadField(field + " should be a number");
    const double f = v.get<double>();  // judged before narrowing: 1e39 would turn into an infinity
    if (!std::isfinite(f)) throw BadField(field + " should be a finite number");
    if (!(f >= lo && f <= hi)) {
        std::ostringstream range;
        range << field << " should be within " << lo << ".." << hi;
        throw BadField(range.str());
    }
    return static_cast<float>(f);
}

// A misspelt field is an error, not a silent default.
void OnlyKnown(const json& obj, std::initializer_list<const char*> known, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) throw BadField(where + "." + it.key() + " is not a known field");
    }
}

// Every list has a ceiling: a runaway file is refused rather than building a scene nobody can run.
constexpr size_t kMostKinds = 64;
constexpr size_t kMostArenaFighters = 32;
// Where a fighter may stand: well inside what any arena can be.
constexpr float kMostAcross = 100.0f;
constexpr float kLowest = -50.0f;
constexpr float kHighest = 200.0f;

std::string Text(const json& obj, const char* key, const std::string& fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_string()) throw BadField(where + "." + key + " should be a text");
    return obj[key].get<std::string>();
}

bool Flag(const json& obj, const char* key, bool fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_boolean()) throw BadField(where + "." + key + " should be true or false");
    return obj[key].get<bool>();
}

FighterKind ParseKind(const std::string& name, const json& v) {
    const std::string where = "kinds." + name;
    if (!v.is_object()) throw BadField(where + " should be an object");
    OnlyKnown(v, {"side", "layer", "control", "rangeAttack", "health", "power", "moveSpeed", "timeLockControl", "gravity",
                  "scale", "limbRadius", "headRadius", "flashTime", "ratioAttack", "autoAttack", "boxer", "glove",
                  "colorNormal", "colorHit", "coloHitA", "outline"},
              where);
    FighterKind k;
    k.name = name;
    k.side = Text(v, "side", k.side, where);
    if (k.side != "Player" && k.side != "Enemy") throw BadField(where + ".side should be \"Player\" or \"Enemy\"");
    k.layer = Text(v, "layer", k.layer, where);
    if (LayerMask::NameToLayer(k.layer) < 0) throw BadField(where + ".layer \"" + k.layer + "\" is not a layer of settings.json");
    k.control = Text(v, "control", k.control, where);
    if (k.control != "player" && k.control != "playerTwo" && k.control != "ai" && k.control != "none")
        throw BadField(where + ".control should be \"player\", \"playerTwo\", \"ai\" or \"none\"");
    k.rangeAttack = Number(v, "rangeAttack", k.rangeAttack, where, 0, 100);
    k.health = static_cast<int>(Number(v, "health", static_cast<float>(k.health), where, 1, 100000));
    if (v.contains("health") && !v["health"].is_number_integer()) throw BadField(where + ".health should be a whole number");
    k.power = Number(v, "power", k.power, where, 0, 100000);
    k.moveSpeed = Number(v, "moveSpeed", k.moveSpeed, where, 0, 1000);
    k.timeLockControl = Number(v, "timeLockControl", k.timeLockControl, where, 0, 60);
    k.gravity = Number(v, "gravity", k.gravity, where, -100, 100);
    k.scale = Number(v, "scale", k.scale, where, 0.05f, 10);
    k.limbRadius = Number(v, "limbRadius", k.limbRadius, where, 0.02f, 2);
    k.headRadius = Number(v, "headRadius", k.headRadius, where, 0.1f, 3);
    k.timedelay = Number(v, "flashTime", k.timedelay, where, 0, 10);
    k.ratioAttack = Number(v, "ratioAttack", k.ratioAttack, where, 0, 100);
    k.autoAttack = Flag(v, "autoAttack", k.autoAttack, where);
    k.boxer = Flag(v, "boxer", k.boxer, where);
    if (v.contains("glove")) k.glove = ParseColor(v["glove"], where + ".glove");
    if (v.contains("colorNormal")) k.colorNormal = ParseColor(v["colorNormal"], where + ".colorNormal");
    if (v.contains("colorHit")) k.colorHit = ParseColor(v["colorHit"], where + ".colorHit");
    if (v.contains("coloHitA")) k.coloHitA = ParseColor(v["coloHitA"], where + ".coloHitA");
    if (v.contains("outline")) k.outline = ParseColor(v["outline"], where + ".outline");
    return k;
}

}  // namespace

bool LoadFightersData(const std::string& path, std::string& error) {
    json doc;
    if (!content::ReadJsonObject(path, doc, error)) return false;
    FightersData d;
    try {
        OnlyKnown(doc, {"comment", "kinds", "arena"}, "(top)");
        const json kinds = doc.value("kinds", json::object());
        if (!kinds.is_object() || kinds.empty()) throw BadField("kinds should name at least one fighter kind");
        if (kinds.size() > kMostKinds) throw BadField("kinds should name at most " + std::to_string(kMostKinds) + " fighter kinds");
        for (auto it = kinds.begin(); it != kinds.end(); ++it) d.kinds.push_back(ParseKind(it.key(), it.value()));
        const json arena = doc.value("arena", json::array());
        if (!arena.is_array()) throw BadField("arena should be a list of fighters");
        if (arena.size() > kMostArenaFighters)
            throw BadField("arena should list at most " + std::to_string(kMostArenaFighters) + " fighters");
        for (size_t i = 0; i < arena.size(); ++i) {
            const json& e = arena[i];
            const std::string where = "arena[" + std::to_string(i) + "]";
            if (!e.is_object()) throw BadField(where + " should be an object");
            OnlyKnown(e, {"name", "kind", "at"}, where);
            FighterPlacement p;
            p.name = Text(e, "name", "", where);
            if (p.name.empty()) throw BadField(where + ".name should be a non-empty text");
            p.kind = Text(e, "kind", "", where);
            bool known = false;
            for (const FighterKind& k : d.kinds) known = known || k.name == p.kind;
            if (!known) throw BadField(where + ".kind \"" + p.kind + "\" is not one of the kinds");
            if (!e.contains("at") || !e["at"].is_array() || e["at"].size() != 2 || !e["at"][0].is_number() ||
                !e["at"][1].is_number())
                throw BadField(where + ".at should be [x, y]");
            const json at = json::object({{"x", e["at"][0]}, {"y", e["at"][1]}});
            p.at = {Number(at, "x", 0, where + ".at", -kMostAcross, kMostAcross), Number(at, "y", 0, where + ".at", kLowest, kHighest)};
            d.arena.push_back(p);
        }
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    g_fighters = std::move(d);
    return true;
}

const FightersData& Fighters() { return g_fighters; }

const FighterKind* FindFighterKind(const std::string& name) {
    for (const FighterKind& k : g_fighters.kinds)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace fs
