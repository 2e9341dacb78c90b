/*
 * Reads the project's settings from JSON into a ProjectSettings, and registers the tags and layers
 * they name in the shared Tags and LayerMask tables. LoadProjectSettings fetches the text and
 * passes it to ParseProjectSettings, which runs ReadSettings on the parsed document. The section
 * readers report a bad entry through data::Fail with its place in the file, such as
 * input.keys[2].key. Their order matters, because the physics section refers to layers by names
 * that have to be registered first.
 */
#include "platform/run/project_settings.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/core/data_file.hpp"
#include "platform/core/tags.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace fs {

namespace {
using data::Json;

// Every list has a ceiling.
constexpr size_t kMostTags = 256;
// Applies to the keys and to the gamepad list separately, so a file can hold up to 512 bindings.
constexpr size_t kMostBindings = 256;
// The tags the fighters, weapons and scenes set and compare: a file without one would load and then
// fail during play.
constexpr const char* kNeededTags[] = {"Player",      "Enemy",       "Head",      "Leg",          "Hand",
                                       "Weapon",      "Boundary",    "Music",     "PlayerAttack", "EnemyAttack",
                                       "PlayerPart",  "EnemyPart",   "Body",      "Neck",         "Partner",
                                       "Outline",     "HitZoneActive", "HitZoneIdle"};

// Looks the name up in the shared LayerMask table, not in the document, so it works only once
// ReadSettings has registered the layers. A negative number from the lookup means an unknown name.
int LayerOf(const Json& v, const std::string& where) {
    std::string name = data::ReadText(v, where);
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0) data::Fail(where, "names the unknown layer \"" + name + "\"");
    return layer;
}

// A file without "tags" gives an empty list here; it is refused later, when ReadSettings looks for
// the needed tags.
std::vector<std::string> ReadTags(const Json& doc) {
    std::vector<std::string> names;
    const Json* tags = data::Find(doc, "tags");
    if (!tags) return names;
    data::ReadList(*tags, "tags", 0, kMostTags);
    for (size_t i = 0; i < tags->size(); ++i) names.push_back(data::ReadName((*tags)[i], "tags[" + std::to_string(i) + "]"));
    return names;
}

std::vector<std::pair<int, std::string>> ReadLayers(const Json& doc) {
    std::vector<std::pair<int, std::string>> names;
    const Json* layers = data::Find(doc, "layers");
    if (!layers) return names;
    if (!layers->is_object()) data::Fail("layers", "should be an object");
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        const std::string where = "layers." + it.key();
        char* end = nullptr;
        const long index = std::strtol(it.key().c_str(), &end, 10);
        // An empty key needs its own test, because strtol reads it as 0 with nothing left over and
        // it would pass as layer 0. A key such as "8a" is caught by the character left at `end`.
        if (it.key().empty() || *end != '\0' || index < 0 || index >= LayerMask::kCount)
            data::Fail(where, "the key should be a layer number 0.." + std::to_string(LayerMask::kCount - 1));
        const std::string name = data::ReadName(it.value(), where);
        // Compares with the names read so far. LayerOf goes from a name to one number, so a name
        // on two layers would have no clear answer.
        for (const auto& [i, n] : names)
            if (n == name) data::Fail(where, "repeats the layer name \"" + name + "\"");
        names.emplace_back(static_cast<int>(index), name);
    }
    return names;
}

void ReadPhysics(const Json& doc, ProjectSettings& s) {
    const Json* physics = data::Find(doc, "physics");
    if (!physics) return;
    data::ReadObject(*physics, "physics", {"gravity", "ignoreLayerPairs"});
    // Without "gravity" the values already in ProjectSettings stand.
    if (const Json* g = data::Find(*physics, "gravity")) {
        const Vector2 gravity = data::ReadPoint(*g, "physics.gravity", {-1000, -1000}, {1000, 1000});
        s.gravityX = gravity.x;
        s.gravityY = gravity.y;
    }
    const Json* ignore = data::Find(*physics, "ignoreLayerPairs");
    if (!ignore) return;
    // The ceiling is the number of ordered pairs, so a file that lists each pair both ways round,
    // and each layer with itself, still fits.
    data::ReadList(*ignore, "physics.ignoreLayerPairs", 0, LayerMask::kCount * LayerMask::kCount);
    for (size_t i = 0; i < ignore->size(); ++i) {
        const std::string where = "physics.ignoreLayerPairs[" + std::to_string(i) + "]";
        const Json& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2) data::Fail(where, "should be [layerA, layerB]");
        // With layers 8 "A" and 9 "B", the entry ["A", "B"] is stored as (8, 9), in the order
        // written and without adding (9, 8).
        s.ignoredLayerPairs.emplace_back(LayerOf(pair[0], where + "[0]"), LayerOf(pair[1], where + "[1]"));
    }
}

void ReadInput(const Json& doc, ProjectSettings& s) {
    const Json* input = data::Find(doc, "input");
    if (!input) return;
    data::ReadObject(*input, "input", {"keys", "gamepad"});
    if (const Json* keys = data::Find(*input, "keys")) {
        data::ReadList(*keys, "input.keys", 0, kMostBindings);
        for (size_t i = 0; i < keys->size(); ++i) {
            // Counts from 0 as the list does: input.keys[2] is the third binding.
            const std::string where = "input.keys[" + std::to_string(i) + "]";
            const Json& k = data::ReadObject((*keys)[i], where, {"axis", "key", "value", "layout"});
            KeyBinding b;
            b.axis = data::ReadText(data::Required(k, "axis", where), where + ".axis");
            b.key = data::ReadText(data::Required(k, "key", where), where + ".key");
            b.value = data::OptNumber(k, "value", where, -100, 100).value_or(1.0f);
            b.layout = data::OptText(k, "layout", where).value_or("");
            s.keys.push_back(std::move(b));
        }
    }
    if (const Json* pads = data::Find(*input, "gamepad")) {
        data::ReadList(*pads, "input.gamepad", 0, kMostBindings);
        for (size_t i = 0; i < pads->size(); ++i) {
            const std::string where = "input.gamepad[" + std::to_string(i) + "]";
            const Json& p = data::ReadObject((*pads)[i], where, {"axis", "pad", "stick", "button", "scale"});
            // A "stick" given beside a "button" is accepted but not read. With neither, the entry
            // is refused for lacking "stick".
            GamepadBinding b;
            b.axis = data::ReadText(data::Required(p, "axis", where), where + ".axis");
            // A button, or else a stick.
            if (auto button = data::OptText(p, "button", where)) b.button = *button;
            else b.stick = data::ReadText(data::Required(p, "stick", where), where + ".stick");
            b.pad = data::OptInt(p, "pad", where, 0, 15).value_or(0);
            b.scale = data::OptNumber(p, "scale", where, -100, 100).value_or(1.0f);
            s.gamepad.push_back(std::move(b));
        }
    }
}

void ReadSettings(const Json& doc, ProjectSettings& s) {
    // A new top-level section has to be added to this list as well as read below, or files that
    // use it are refused.
    data::OnlyKnown(doc, {"comment", "tags", "layers", "physics", "input", "ads", "remoteConfigUrl"}, "(top)");
    // Both lists are read in full before anything is registered, so a bad entry in either leaves
    // the shared tables as they were.
    const std::vector<std::string> tagNames = ReadTags(doc);
    const std::vector<std::pair<int, std::string>> layerNames = ReadLayers(doc);
    // Layers must exist before the physics section can name them.
    for (const auto& name : tagNames) Tags::Register(name);
    for (const auto& [index, name] : layerNames) LayerMask::Register(index, name);
    ReadPhysics(doc, s);
    ReadInput(doc, s);
    if (const Json* ads = data::Find(doc, "ads")) s.adsMode = data::ReadChoice(*ads, "ads", {"off", "simulated"});
    // Falls back to the value already in `s`, so a file without the address keeps the default.
    s.remoteConfigUrl = data::OptText(doc, "remoteConfigUrl", "(top)").value_or(s.remoteConfigUrl);
    // Searches the file's own list, not the Tags table, so a tag registered elsewhere does not
    // make up for one missing from the file.
    for (const char* needed : kNeededTags)
        if (std::find(tagNames.begin(), tagNames.end(), needed) == tagNames.end())
            data::Fail("tags", std::string("should include \"") + needed + "\", which the game's fighters, weapons and scenes use");
}
}  // namespace

bool ParseProjectSettings(const std::string& text, const std::string& fileName, ProjectSettings& out, std::string& error) {
    // Filled apart from `out` and moved there only at the end, so a file that fails halfway leaves
    // the caller's settings unchanged.
    ProjectSettings s;
    if (!data::ReadDataText(text, fileName, error, [&](const Json& doc) { ReadSettings(doc, s); })) return false;
    out = std::move(s);
    return true;
}

bool LoadProjectSettings(const std::string& path, ProjectSettings& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    // The path also serves as the file name for error messages.
    return ParseProjectSettings(text, path, out, error);
}

}  // namespace fs
