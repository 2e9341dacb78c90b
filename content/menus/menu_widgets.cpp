/*
 * Makes the menus' shared pictures and labels and assembles the reward banner from them. The
 * banner's single clip, Appear, drives its scale and opacity and ends by raising disableAnim for
 * the EventAnimBuyCompleted on the same object, which ties the animation to the hiding.
 */
#include "content/menus/menu_widgets.hpp"

#include <algorithm>

#include "game/menus/coin_panels.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs::menu_ui {

Image& Picture(Transform& parent, std::string name, SpriteShape shape, Color color, Vector2 anchor, Vector2 pos, Vector2 size) {
    Image& img = ui::CreateImage(parent, std::move(name), Sprites::Get(shape), color, anchor, pos, size);
    img.raycastTarget = false;
    img.preserveAspect = true;
    return img;
}

Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, TextAnchor align) {
    Text& t = ui::CreateLabel(parent, std::move(name), text, size, color, anchor, pos, box, align);
    t.wrap = false;
    t.bestFit = true;
    // Text may shrink to half its size but not below 12: a label of 36 stops at 18, one of 20 at
    // 12.
    t.minSize = std::max(12, size / 2);
    return t;
}

EventAnimBuyCompleted& BuildRewardBanner(Transform& root, const RewardBannerLook& look) {
    Image& card = ui::CreatePanel(root, look.name, look.face, ui::kCenter, look.position, look.size);
    card.raycastTarget = false;
    GameObject& go = card.gameObject();
    ui::RectOf(go).pivot = ui::kCenter;
    // Covers the children too, such as the labels, which do not switch off their own raycasts.
    go.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Transform& t = card.transform();
    Picture(t, "Glow", SpriteShape::Glow, look.glowColor, ui::kTop, {0, 60}, {look.iconSize.x * 2.0f, look.iconSize.y * 2.0f});
    Picture(t, "Icon", look.icon, look.iconColor, ui::kTop, {0, 40}, look.iconSize);
    Text& title = Label(t, "txtTitle", "", look.titleSize, Color::white(), ui::kCenter, {0, -40}, {look.size.x - 60, 110});
    Label(t, "Caption", look.caption, 36, Color(1, 1, 1, 0.75f), ui::kBottom, {0, 24}, {look.size.x - 60, 56});

    // Pops in, holds, fades out, then hands back to the component, which hides the panel.
    Animator& anim = go.AddComponent<Animator>();
    anim.useUnscaledTime = true;
    const float hold = look.holdUntil, end = look.holdUntil + look.fadeSeconds;
    AnimationClip clip;
    clip.name = "Appear";
    // The key times have to rise, so holdUntil must be later than the fixed key at 0.4. With the
    // defaults the banner holds until 2.0 and is gone at 2.4.
    clip.scale = {{0.0f, 0.4f}, {0.25f, 1.08f, Ease::EaseOut}, {0.4f, 1.0f, Ease::EaseInOut}, {hold, 1.0f}, {end, 0.9f, Ease::EaseIn}};
    clip.alpha = {{0.0f, 0.0f}, {0.2f, 1.0f}, {hold, 1.0f}, {end, 0.0f, Ease::EaseIn}};
    // Raised at the moment the opacity reaches 0, so hiding the panel is not seen as a cut.
    clip.events.push_back({end, "disableAnim"});
    anim.AddClip(std::move(clip));

    EventAnimBuyCompleted& reward = go.AddComponent<EventAnimBuyCompleted>();
    reward.txtTitle = title;
    reward.anim = anim;
    reward.panel = go;
    return reward;
}

}  // namespace fs::menu_ui
