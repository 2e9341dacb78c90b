#pragma once
// Registered tag and layer names. Tags are any number of names ("Untagged" is always there);
// layers are 32 slots, 0 being "Default".
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class Tags {
public:
    // Registers a tag (no effect when it exists) and returns its index.
    static int Register(std::string_view name);
    // -1 when the tag is not registered.
    static int IndexOf(std::string_view name);
    static const std::string& NameOf(int index);
    static bool Exists(std::string_view name) { return IndexOf(name) >= 0; }
    static void Reset();

private:
    static std::vector<std::string>& names();
};

class LayerMask {
public:
    static constexpr int kCount = 32;
    // Names a layer slot; false when the slot is out of range or the name is taken by another slot.
    static bool Register(int layer, std::string_view name);
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    static void Reset();

private:
    static std::string (&names())[kCount];
};

}  // namespace fs
