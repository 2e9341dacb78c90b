#include "platform/run/project_settings.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/tags.hpp"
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
float Num(const json& v, const std::string& where) {
    if (!v.is_number()) throw Failure{where, "should be a number"};
    return v.get<float>();
}
int LayerOf(const json& v, const std::string& where) {
    std::string name = Str(v, where);
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0) throw Failure{where, "names the unknown layer \"" + name + "\""};
    return layer;
}
}  // namespace

bool ParseProjectSettings(const std::string& text, const std::string& fileName, ProjectSettings& out, std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = fileName + ": not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = fileName + ": the top level should be an object";
        return false;
    }
    ProjectSettings s;
    try {
        bool has;
        const json& tags = Field(doc, "tags", json::value_t::array, "", has);
        std::vector<std::string> tagNames;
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
            bool hasGravity, hasIgnore;
            const json& g = Field(physics, "gravity", json::value_t::array, "physics", hasGravity);
            if (hasGravity) {
                if (g.size() != 2) throw Failure{"physics.gravity", "should be [x, y]"};
                s.gravityX = Num(g[0], "physics.gravity[0]");
                s.gravityY = Num(g[1], "physics.gravity[1]");
            }
            const json& ignore = Field(physics, "ignoreLayerPairs", json::value_t::array, "physics", hasIgnore);
            if (hasIgnore)
                for (size_t i = 0; i < ignore.size(); ++i) {
                    std::string where = "physics.ignoreLayerPairs[" + std::to_string(i) + "]";
                    if (!ignore[i].is_array() || ignore[i].size() != 2) throw Failure{where, "should be [layerA, layerB]"};
                    s.ignoredLayerPairs.emplace_back(LayerOf(ignore[i][0], where + "[0]"), LayerOf(ignore[i][1], where + "[1]"));
                }
        }
        const json& input = Field(doc, "input", json::value_t::object, "", has);
        if (has) {
            bool hasKeys, hasPads;
            const json& keys = Field(input, "keys", json::value_t::array, "input", hasKeys);
            if (hasKeys)
                for (size_t i = 0; i < keys.size(); ++i) {
                    std::string where = "input.keys[" + std::to_string(i) + "]";
                    if (!keys[i].is_object()) throw Failure{where, "should be {\"axis\", \"key\", \"value\"}"};
                    KeyBinding b;
                    b.axis = Str(keys[i].value("axis", json()), where + ".axis");
                    b.key = Str(keys[i].value("key", json()), where + ".key");
                    b.value = keys[i].contains("value") ? Num(keys[i]["value"], where + ".value") : 1.0f;
                    if (keys[i].contains("layout")) b.layout = Str(keys[i]["layout"], where + ".layout");
                    s.keys.push_back(std::move(b));
                }
            const json& pads = Field(input, "gamepad", json::value_t::array, "input", hasPads);
            if (hasPads)
                for (size_t i = 0; i < pads.size(); ++i) {
                    std::string where = "input.gamepad[" + std::to_string(i) + "]";
                    if (!pads[i].is_object()) throw Failure{where, "should be {\"axis\", \"pad\", \"stick\" or \"button\", \"scale\"}"};
                    GamepadBinding b;
                    b.axis = Str(pads[i].value("axis", json()), where + ".axis");
                    if (pads[i].contains("button")) b.button = Str(pads[i]["button"], where + ".button");
                    else b.stick = Str(pads[i].value("stick", json()), where + ".stick");
                    b.pad = pads[i].contains("pad") ? static_cast<int>(Num(pads[i]["pad"], where + ".pad")) : 0;
                    b.scale = pads[i].contains("scale") ? Num(pads[i]["scale"], where + ".scale") : 1.0f;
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
    } catch (const Failure& f) {
        error = fileName + ": " + f.where + " " + f.what;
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
