#pragma once
// The menu's tunables from content/data/menu.json: the camera's slide and the store page address.
#include <string>

#include "platform/core/math.hpp"

namespace fs {

struct MenuTunables {
    Vector3 slideFrom{0, 0, -10};
    Vector3 slideTo[2]{{1.2f, 0, -10}, {-1.2f, 0, -10}};
    float slideStep = 0.3f;  // world units per frame
    std::string storeLink;
};

// False with one line naming the file and the field when the data is bad.
bool LoadMenuData(const std::string& path, std::string& error);
const MenuTunables& MenuData();

}  // namespace fs
