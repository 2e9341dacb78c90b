#include "platform/run/project_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/tags.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace fs {

namespace {
using nlohmann::json;

struct Failure {
    std::string where;
    std::string what;
};

const json& Field(const json& obj, const char* name, json::value_t type, const std::string& where, bool& present) {
    static const json empty;
    present = false;
    auto it = obj.find(name);
    if (it == obj.end()) return empty;
    bool ok = it->type() == type || (type == json::value_t::number_float && it->is_number());
    if (!ok) throw Failure{where.empty() ? std::string(name) : where + "." + name, std::string("should be ") + (type == json::value_t::array ? "a list" : type == json::value_t::object ? "an object" : type == json::value_t::string ? "a text" : "a number")};
    present = true;
    return *it;
}

std::string Str(const json& v, const std::string& where) {
    if (!v.is_string()) throw Failure{where, "should be a text"};
    return v.get<std::string>();
}
// Numbers are finite and in range, judged before narrowing (1e39 would become an infinity as a float).
float Num(const json& v, const std::string& where, double lo, double hi) {
    if (!v.is_number()) throw Failure{where, "should be a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "should be a finite number within %g..%g", lo, hi);
        throw Failure{where, range};
    }
    return static_cast<float>(d);
}
int Whole(const json& v, const std::string& where, int lo, int hi) {
    if (!v.is_number_integer() || Num(v, where, lo, hi) != std::floor(v.get<double>()))
        throw Failure{where, "should be a whole number within " + std::to_string(lo) + ".." + std::to_string(hi)};
    return v.get<int>();
}
// A misspelt field is an error, not a default.
void OnlyKnown(const json& obj, std::initializer_list<const char*> known, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) throw Failure{where.empty() ? it.key() : where + "." + it.key(), "is not a known field"};
    }
}
// Every list has a ceiling.
void Bounded(const json& list, const std::string& where, size_t most) {
    if (list.size() > most) throw Failure{where, "should list at most " + std::to_string(most) + " entries"};
}
// The tags the fighters, weapons and scenes set and compare: a file without one would load and then
// fail during play.
constexpr const char* kNeededTags[] = {"Player",      "Enemy",       "Head",      "Leg",          "Hand",
                                       "Weapon",      "Boundary",    "Music",     "PlayerAttack", "EnemyAttack",
                                       "PlayerPart",  "EnemyPart",   "Body",      "Neck",         "Partner",
                                       "Outline",     "HitZoneActive", "HitZoneIdle"};
// "line L, column C" of the byte the parser stopped at (it counts from 1).
std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
int LayerOf(const json& v, const std::string& where) {
    std::string name = Str(v, where);
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0) throw Failure{where, "names the unknown layer \"" + name + "\""};
    return layer;
}
}  // namespace

bool ParseProjectSettings(const std::string& text, const std::string& fileName, ProjectSettings& out, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string why = e.what();
        // Keep the reason only: the place is given above, from the byte the parser stopped at.
        if (auto at = why.find("parse error"); at != std::string::npos)
            if (auto colon = why.find(": ", at); colon != std::string::npos) why = why.substr(colon + 2);
        error = fileName + ": " + LineColumn(text, e.byte) + ": not valid JSON: " + why;
        return false;
    } catch (const json::out_of_range& e) {
        // A number too large for a double ("1e999"): the parser names it but not where it is.
        std::string why = e.what();
        if (auto at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
        std::string literal;
        if (auto open = why.find('\''); open != std::string::npos)
            if (auto close = why.find('\'', open + 1); close != std::string::npos) literal = why.substr(open + 1, close - open - 1);
        error = fileName + ": " + LineColumn(text, FindJsonNumber(text, literal) + 1) + ": not valid JSON: " + why;
        return false;
    }
    if (!doc.is_object()) {
        error = fileName + ": the top level should be an object";
        return false;
    }
    ProjectSettings s;
    try {
        bool has;
        OnlyKnown(doc, {"comment", "tags", "layers", "physics", "input", "ads", "remoteConfigUrl"}, "");
        const json& tags = Field(doc, "tags", json::value_t::array, "", has);
        std::vector<std::string> tagNames;
        if (has) Bounded(tags, "tags", 256);
        if (has)
            for (size_t i = 0; i < tags.size(); ++i) {
                std::string where = "tags[" + std::to_string(i) + "]";
                std::string name = Str(tags[i], where);
                if (name.empty()) throw Failure{where, "is empty"};
                tagNames.push_back(name);
            }
        const json& layers = Field(doc, "layers", json::value_t::object, "", has);
        std::vector<std::pair<int, std::string>> layerNames;
        if (has)
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                std::string where = "layers." + it.key();
                char* end = nullptr;
                long index = std::strtol(it.key().c_str(), &end, 10);
                if (it.key().empty() || *end != '\0' || index < 0 || index >= LayerMask::kCount)
                    throw Failure{where, "the key should be a layer number 0..31"};
                std::string name = Str(it.value(), where);
                if (name.empty()) throw Failure{where, "is empty"};
                for (const auto& [i, n] : layerNames)
                    if (n == name) throw Failure{where, "repeats the layer name \"" + name + "\""};
                layerNames.emplace_back(static_cast<int>(index), name);
            }
        // Layers must exist before the physics section can name them.
        for (const auto& name : tagNames) Tags::Register(name);
        for (const auto& [index, name] : layerNames) LayerMask::Register(index, name);

        const json& physics = Field(doc, "physics", json::value_t::object, "", has);
        if (has) {
            OnlyKnown(physics, {"gravity", "ignoreLayerPairs"}, "physics");
            bool hasGravity, hasIgnore;
            const json& g = Field(physics, "gravity", json::value_t::array, "physics", hasGravity);
            if (hasGravity) {
                if (g.size() != 2) throw Failure{"physics.gravity", "should be [x, y]"};
                s.gravityX = Num(g[0], "physics.gravity[0]", -1000, 1000);
                s.gravityY = Num(g[1], "physics.gravity[1]", -1000, 1000);
            }
            const json& ignore = Field(physics, "ignoreLayerPairs", json::value_t::array, "physics", hasIgnore);
            if (hasIgnore) Bounded(ignore, "physics.ignoreLayerPairs", LayerMask::kCount * LayerMask::kCount);
            if (hasIgnore)
                for (size_t i = 0; i < ignore.size(); ++i) {
                    std::string where = "physics.ignoreLayerPairs[" + std::to_string(i) + "]";
                    if (!ignore[i].is_array() || ignore[i].size() != 2) throw Failure{where, "should be [layerA, layerB]"};
                    s.ignoredLayerPairs.emplace_back(LayerOf(ignore[i][0], where + "[0]"), LayerOf(ignore[i][1], where + "[1]"));
                }
        }
        const json& input = Field(doc, "input", json::value_t::object, "", has);
        if (has) {
            OnlyKnown(input, {"keys", "gamepad"}, "input");
            bool hasKeys, hasPads;
            const json& keys = Field(input, "keys", json::value_t::array, "input", hasKeys);
            if (hasKeys) Bounded(keys, "input.keys", 256);
            if (hasKeys)
                for (size_t i = 0; i < keys.size(); ++i) {
                    std::string where = "input.keys[" + std::to_string(i) + "]";
                    if (!keys[i].is_object()) throw Failure{where, "should be {\"axis\", \"key\", \"value\"}"};
                    OnlyKnown(keys[i], {"axis", "key", "value", "layout"}, where);
                    KeyBinding b;
                    b.axis = Str(keys[i].value("axis", json()), where + ".axis");
                    b.key = Str(keys[i].value("key", json()), where + ".key");
                    b.value = keys[i].contains("value") ? Num(keys[i]["value"], where + ".value", -100, 100) : 1.0f;
                    if (keys[i].contains("layout")) b.layout = Str(keys[i]["layout"], where + ".layout");
                    s.keys.push_back(std::move(b));
                }
            const json& pads = Field(input, "gamepad", json::value_t::array, "input", hasPads);
            if (hasPads) Bounded(pads, "input.gamepad", 256);
            if (hasPads)
                for (size_t i = 0; i < pads.size(); ++i) {
                    std::string where = "input.gamepad[" + std::to_string(i) + "]";
                    if (!pads[i].is_object()) throw Failure{where, "should be {\"axis\", \"pad\", \"stick\" or \"button\", \"scale\"}"};
                    OnlyKnown(pads[i], {"axis", "pad", "stick", "button", "scale"}, where);
                    GamepadBinding b;
                    b.axis = Str(pads[i].value("axis", json()), where + ".axis");
                    if (pads[i].contains("button")) b.button = Str(pads[i]["button"], where + ".button");
                    else b.stick = Str(pads[i].value("stick", json()), where + ".stick");
                    b.pad = pads[i].contains("pad") ? Whole(pads[i]["pad"], where + ".pad", 0, 15) : 0;
                    b.scale = pads[i].contains("scale") ? Num(pads[i]["scale"], where + ".scale", -100, 100) : 1.0f;
                    s.gamepad.push_back(std::move(b));
                }
        }
        bool hasAds, hasUrl;
        const json& ads = Field(doc, "ads", json::value_t::string, "", hasAds);
        if (hasAds) {
            s.adsMode = ads.get<std::string>();
            if (s.adsMode != "off" && s.adsMode != "simulated") throw Failure{"ads", "should be \"off\" or \"simulated\""};
        }
        const json& url = Field(doc, "remoteConfigUrl", json::value_t::string, "", hasUrl);
        if (hasUrl) s.remoteConfigUrl = url.get<std::string>();
        for (const char* needed : kNeededTags)
            if (std::find(tagNames.begin(), tagNames.end(), needed) == tagNames.end())
                throw Failure{"tags", std::string("should include \"") + needed + "\", which the game's fighters, weapons and scenes use"};
    } catch (const Failure& f) {
        error = fileName + ": " + OneLine(f.where + " " + f.what);  // names from the file may hold line breaks
        return false;
    }
    out = std::move(s);
    return true;
}

bool LoadProjectSettings(const std::string& path, ProjectSettings& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    return ParseProjectSettings(text, path, out, error);
}

}  // namespace fs
