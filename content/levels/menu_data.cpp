#include "content/levels/menu_data.hpp"

#include "content/common/data_file.hpp"
#include "platform/services/application.hpp"

namespace fs {

namespace {
using nlohmann::json;
MenuTunables g_menu;

Vector3 CameraPoint(const json& v, const std::string& where) {
    const Vector2 p = content::ReadPoint(v, where, {-100, -100}, {100, 100});
    return {p.x, p.y, -10.0f};
}
}  // namespace

bool LoadMenuData(const std::string& path, std::string& error) {
    json doc;
    if (!content::ReadJsonObject(path, doc, error)) return false;
    try {
        MenuTunables t;
        content::OnlyKnown(doc, {"comment", "cameraSlide", "storeLink"}, "menu");
        const json& slide = content::Required(doc, "cameraSlide", "menu");
        content::OnlyKnown(slide, {"from", "to", "step"}, "cameraSlide");
        t.slideFrom = CameraPoint(content::Required(slide, "from", "cameraSlide"), "cameraSlide.from");
        const json& to = content::Required(slide, "to", "cameraSlide");
        if (!to.is_array() || to.size() != 2) content::Fail("cameraSlide.to", "should list two points");
        for (int i = 0; i < 2; ++i) t.slideTo[i] = CameraPoint(to[static_cast<size_t>(i)], "cameraSlide.to[" + std::to_string(i) + "]");
        t.slideStep = content::ReadNumber(content::Required(slide, "step", "cameraSlide"), "cameraSlide.step", 0.001f, 100);
        t.storeLink = content::ReadName(content::Required(doc, "storeLink", "menu"), "storeLink");
        if (!Application::IsOpenableUrl(t.storeLink)) content::Fail("storeLink", "should be an http or https address");
        g_menu = t;
    } catch (const content::DataError& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

const MenuTunables& MenuData() { return g_menu; }

}  // namespace fs
