/*
 * Reads the menu's tunables from a JSON file into a local struct and copies it to the module-wide
 * one only once LoadDataFile has reported success, so a failed load leaves the earlier values in
 * place. Until a load succeeds, MenuData returns the struct's built-in defaults, whose store link
 * is empty.
 */
#include "content/levels/menu_data.hpp"

#include "platform/core/data_file.hpp"
#include "platform/services/application.hpp"

namespace fs {

namespace {
using nlohmann::json;
MenuTunables g_menu;

// The file gives x and y only, read with limits of -100 and 100. Depth is fixed at -10, the same z
// at which BuildMenuScene places the camera.
Vector3 CameraPoint(const json& v, const std::string& where) {
    const Vector2 p = data::ReadPoint(v, where, {-100, -100}, {100, 100});
    return {p.x, p.y, -10.0f};
}
}  // namespace

bool LoadMenuData(const std::string& path, std::string& error) {
    MenuTunables t;
    if (!data::LoadDataFile(path, error, [&](const json& doc) {
            data::OnlyKnown(doc, {"comment", "cameraSlide", "storeLink"}, "(top)");
            const json& slide = data::Required(doc, "cameraSlide", "(top)");
            data::ReadObject(slide, "cameraSlide", {"from", "to", "step"});
            t.slideFrom = CameraPoint(data::Required(slide, "from", "cameraSlide"), "cameraSlide.from");
            const json& to = data::Required(slide, "to", "cameraSlide");
            if (!to.is_array() || to.size() != 2) data::Fail("cameraSlide.to", "should list two points");
            for (int i = 0; i < 2; ++i) t.slideTo[i] = CameraPoint(to[static_cast<size_t>(i)], "cameraSlide.to[" + std::to_string(i) + "]");
            t.slideStep = data::ReadNumber(data::Required(slide, "step", "cameraSlide"), "cameraSlide.step", 0.001f, 100);
            t.storeLink = data::ReadName(data::Required(doc, "storeLink", "(top)"), "storeLink");
            if (!Application::IsOpenableUrl(t.storeLink)) data::Fail("storeLink", "should be an http or https address");
        }))
        return false;
    g_menu = t;
    return true;
}

const MenuTunables& MenuData() { return g_menu; }

}  // namespace fs
