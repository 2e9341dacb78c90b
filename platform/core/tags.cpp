/*
 * Holds the process-wide names for tags and layers, which other code can refer to by number. A
 * tag's index is its position in a growing list, while a layer is one of a fixed set of slots and
 * its number is also its bit in a mask. Both tables are function-local statics, created on first
 * use.
 */
#include "platform/core/tags.hpp"

#include <initializer_list>

namespace fs {

std::vector<std::string>& Tags::names() {
    static std::vector<std::string> names{"Untagged"};
    return names;
}

int Tags::Register(std::string_view name) {
    int index = IndexOf(name);
    if (index >= 0) return index;
    names().emplace_back(name);
    return static_cast<int>(names().size()) - 1;
}

int Tags::IndexOf(std::string_view name) {
    const auto& all = names();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Tags::NameOf(int index) {
    static const std::string empty;
    const auto& all = names();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : empty;
}

// Indices given out earlier for other tags stop being valid here.
void Tags::Reset() { names().assign({"Untagged"}); }

std::string (&LayerMask::names())[kCount] {
    static std::string names[kCount] = {"Default"};
    return names;
}

bool LayerMask::Register(int layer, std::string_view name) {
    // An empty name marks an unused slot, so it cannot be registered.
    if (layer < 0 || layer >= kCount || name.empty()) return false;
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) return false;
    names()[layer] = std::string(name);
    return true;
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names()[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? names()[layer] : empty;
}

unsigned LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    unsigned mask = 0;
    // Layers 0 and 3 give 1 | 8 = 9; a name that is not registered adds no bit.
    for (auto n : layerNames)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void LayerMask::Reset() {
    for (auto& n : names()) n.clear();
    names()[0] = "Default";
}

}  // namespace fs
