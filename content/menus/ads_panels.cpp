#include "content/menus/ads_panels.hpp"

#include <algorithm>

#include "game/menus/start_manager.hpp"
#include "game/menus/ui_behaviours.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/ads_overlay.hpp"
#include "game/services/social_panel.hpp"
#include "game/state/strings.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
namespace pal = ui::palette;

const std::string& S(const char* key) { return Strings::Get(key); }

Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box) {
    Text& t = ui::CreateLabel(parent, std::move(name), text, size, color, anchor, pos, box);
    t.bestFit = true;
    t.minSize = std::max(12, size / 2);
    return t;
}

template <typename T, typename F>
void OnClick(Button& button, T& target, F call) {
    Ref<T> ref(target);
    button.onClick.AddListener([ref, call] {
        if (T* t = ref.get()) call(*t);
    });
}

GameObject& Overlay(Transform& parent, std::string name, float shade) {
    GameObject& go = ui::CreateElement(parent, std::move(name), ui::kCenter, {}, {0, 0});
    ui::RectOf(go).Stretch();
    Image& back = ui::CreateImage(go.transform(), "Shade", nullptr, Color(0.02f, 0.03f, 0.08f, shade), ui::kCenter, {}, {0, 0});
    ui::RectOf(back.gameObject()).Stretch();  // also keeps presses off what lies behind
    return go;
}

// A centred card. Cards stay within 1500×860 canvas units, inside the narrowest landscape canvas
// (4:3 leaves about 1660×1250, 21:9 about 2200×935).
Transform& Card(Transform& parent, Vector2 size, const std::string& title, const std::string& body) {
    // Opaque, so that a panel stacked over another (or over the menu) does not let its text read through.
    Image& card = ui::CreatePanel(parent, "Card", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {}, size);
    ui::RectOf(card.gameObject()).pivot = ui::kCenter;
    Transform& c = card.transform();
    // Clear of the close button in the top-right corner (100 units wide, 30 in from the edge).
    Label(c, "Title", title, 72, pal::kAccent, ui::kTop, {0, -40}, {size.x - 300, 100});
    Text& text = ui::CreateText(c, "txtBody", body, 40, pal::kText, ui::kCenter, {0, 30}, {size.x - 120, size.y - 340});
    text.wrap = true;
    return c;
}

Button& CardButton(Transform& card, std::string name, const std::string& label, Color face, float x) {
    Button& b = ui::CreateButton(card, std::move(name), label, face, ui::kBottom, {x, 50}, {380, 120});
    ui::RectOf(b.gameObject()).pivot = ui::kBottom;
    return b;
}

Button& CloseButton(Transform& card, std::string name) {
    Button& b = ui::CreateButton(card, std::move(name), "", pal::kBad, ui::kTopRight, {-30, -30}, {100, 100},
                            Sprites::Get(SpriteShape::Cross));
    b.backButton = true;  // Escape, the back button and a pad's B close the panel
    return b;
}

void BuildAdScreens(Transform& root, AdsManager& ads) {
    AdsOverlay& view = root.gameObject().AddComponent<AdsOverlay>();

    // Full-screen ads cover the game entirely, as a vendor's ad view does.
    GameObject& inter = Overlay(root, "AdInterstitial", 1.0f);
    Transform& ic = Card(inter.transform(), {1400, 800}, S("AdInterstitialTitle"), S("AdInterstitialBody"));
    ui::CreateImage(ic, "Art", Sprites::Get(SpriteShape::Star), pal::kAccent, ui::kCenter, {0, 90}, {200, 200}).raycastTarget = false;
    if (Transform* body = ic.Find("txtBody")) ui::RectOf(body->gameObject()).anchoredPosition = {0, -130};
    view.interstitial = inter;

    GameObject& reward = Overlay(root, "AdRewarded", 1.0f);
    Transform& rc = Card(reward.transform(), {1400, 800}, S("AdRewardedTitle"), S("AdRewardedBody"));
    view.rewardedTimer = Label(rc, "txtAdTimer", "", 120, pal::kAccent, ui::kCenter, {0, -170}, {300, 150});
    view.rewarded = reward;

    // Above both cards, at the screen's corner, where a vendor's close button sits.
    Button& close = ui::CreateButton(root, "AdClose", "", pal::kBad, ui::kTopRight, {-40, -40}, {110, 110},
                                     Sprites::Get(SpriteShape::Cross));
    OnClick(close, view, [](AdsOverlay& v) { v.CloseAd(); });
    view.closeButton = close.gameObject();

    // A standard banner (728×90 canvas units), centred at the bottom edge. No wider: the menus keep
    // their bottom-corner buttons (BACK, SHARE) within about 380 units of the sides, and on the
    // narrowest landscape canvas (5:4, about 1610 units wide) a wider strip would cover them.
    Image& banner = ui::CreatePanel(root, "AdBanner", Color(0.96f, 0.96f, 0.9f, 1), ui::kBottom, {0, 0}, {728, 90});
    ui::RectOf(banner.gameObject()).pivot = ui::kBottom;
    // Dark ink on the light strip reads on its own: no outline or shadow, as a vendor's banner looks.
    Text& bannerText = ui::CreateText(banner.transform(), "txtAdBanner", S("AdBannerText"), 34, pal::kInk, ui::kCenter, {}, {690, 76});
    bannerText.outline = false;
    bannerText.shadow = false;
    bannerText.bestFit = true;
    bannerText.minSize = 18;
    view.banner = banner.gameObject();

    for (GameObject* g : {&inter, &reward, &close.gameObject(), &banner.gameObject()}) g->SetActive(false);
    (void)ads;
}
}  // namespace

AdsManager& EnsureAdsLayer() {
    if (AdsManager* live = AdsManager::Instance.get()) return *live;
    GameObject& canvas = ui::CreateCanvas("AdsLayer", 250);
    canvas.AddComponent<KeepAcrossScenes>();
    AdsManager& ads = canvas.AddComponent<AdsManager>();
    ads.url = RunFlags::remoteConfigUrl;
    BuildAdScreens(canvas.transform(), ads);
    RegisterAdsReadouts();
    RegisterSocialReadouts();
    return ads;
}

void BuildAdsPanels(Transform& root) {
    AdsManager* ads = AdsManager::Instance.get();

    // The three panels of the configuration; hidden until it says otherwise.
    GameObject& feedback = Overlay(root, "Panelfeedpack", 0.6f);
    {
        Transform& c = Card(feedback.transform(), {1100, 620}, S("FeedbackTitle"), S("FeedbackBody"));
        Button& send = CardButton(c, "btnFeedback", S("FeedbackButton"), pal::kGood, 0);
        Button& close = CloseButton(c, "btnFeedbackClose");
        if (ads) {
            OnClick(send, *ads, [](AdsManager& a) { a.FeedbackGame(); });
            OnClick(close, *ads, [](AdsManager& a) { a.CloseFeedback(); });
        }
    }
    GameObject& more = Overlay(root, "PanelMoreGame", 0.6f);
    {
        Transform& c = Card(more.transform(), {1100, 620}, S("MoreGamesTitle"), S("MoreGamesBody"));
        Button& open = CardButton(c, "btnMoreGame", S("MoreGamesButton"), pal::kCool, 0);
        Button& close = CloseButton(c, "btnMoreGameClose");
        if (ads) {
            OnClick(open, *ads, [](AdsManager& a) { a.OpenMoreGames(); });
            OnClick(close, *ads, [](AdsManager& a) { a.CloseMoreGames(); });
        }
    }
    GameObject& suspend = Overlay(root, "PanelIsusspend", 0.9f);
    {
        Transform& c = Card(suspend.transform(), {1300, 700}, S("SuspendTitle"), S("SuspendBody"));
        Button& go = CardButton(c, "btnSuspend", S("SuspendButton"), pal::kAccent, 0);
        if (ads) OnClick(go, *ads, [](AdsManager& a) { a.SusspendGame(); });
    }
    for (GameObject* g : {&feedback, &more, &suspend}) g->SetActive(false);

    // The rating panel the desktop review service shows.
    GameObject& rateHolder = ui::CreateElement(root, "RateUs", ui::kCenter, {}, {0, 0});
    ui::RectOf(rateHolder).Stretch();
    RateUsPanel& rate = rateHolder.AddComponent<RateUsPanel>();
    GameObject& rateWindow = Overlay(rateHolder.transform(), "RateUsWindow", 0.6f);
    {
        Transform& c = Card(rateWindow.transform(), {1100, 620}, S("RateUsTitle"), S("RateUsBody"));
        Button& now = CardButton(c, "btnRateNow", S("RateUsButton"), pal::kGood, -220);
        Button& later = CardButton(c, "btnRateLater", S("RateUsLater"), pal::kCool, 220);
        OnClick(now, rate, [](RateUsPanel& r) { r.RateNow(); });
        OnClick(later, rate, [](RateUsPanel& r) { r.Later(); });
    }
    rateWindow.SetActive(false);
    rate.panel = rateWindow;
    InstallReviewPresenter();

    // Share and invite: a button on the title screen opens the social window.
    Transform* title = root.Find("GUIStart");
    Transform& home = title ? *title : root;
    GameObject& socialHolder = ui::CreateElement(root, "SocialPanel", ui::kCenter, {}, {0, 0});
    ui::RectOf(socialHolder).Stretch();
    GameObject& window = Overlay(socialHolder.transform(), "faceWindow", 0.6f);
    Transform& wc = Card(window.transform(), {1100, 620}, S("SocialTitle"), S("SocialBody"));
    Button& share = CardButton(wc, "btnShare", S("SocialShare"), pal::kCool, -220);
    Button& invite = CardButton(wc, "btnInvite", S("SocialInvite"), pal::kGood, 220);
    auto cover = [](Button& b, const char* name) -> GameObject& {
        Image& lock = ui::CreateImage(b.transform(), name, Sprites::Get(SpriteShape::RoundedBox), Color(0.05f, 0.05f, 0.08f, 0.85f),
                                      ui::kCenter, {}, {0, 0});
        ui::RectOf(lock.gameObject()).Stretch();  // takes the presses while locked
        Label(lock.transform(), "txtLocked", S("SocialLocked"), 32, pal::kText, ui::kCenter, {}, {340, 90});
        return lock.gameObject();
    };
    GameObject& blockShare = cover(share, "blockShare");
    GameObject& blockInvite = cover(invite, "blockInvite");
    Button& closeSocial = CloseButton(wc, "btnSocialClose");

    // The panel's component is added last, so that its Awake finds the covers in place.
    SocialPanel& social = socialHolder.AddComponent<SocialPanel>();
    social.faceWindow = window;
    social.blockShare = blockShare;
    social.blockInvite = blockInvite;
    social.shareUrl = StartManager::linkSharegame();
    OnClick(share, social, [](SocialPanel& s) { s.Share(); });
    OnClick(invite, social, [](SocialPanel& s) { s.Invite(); });
    OnClick(closeSocial, social, [](SocialPanel& s) { s.activeFaceWindow(false); });
    Button& open = ui::CreateButton(home, "btnSocial", S("SocialButton"), pal::kCool, ui::kBottomLeft, {40, 40}, {260, 110});
    OnClick(open, social, [](SocialPanel& s) { s.activeFaceWindow(true); });

    // The review prompt and the sign-in run once per menu start.
    GameObject& services = GameObject::Create("MenuServices");
    services.AddComponent<Reviewr>();
    LeaderboardController& board = services.AddComponent<LeaderboardController>();
    // Nothing goes out to the network from a run that has no configuration address.
    if (RunFlags::remoteConfigUrl.empty()) board.connectivityUrl.clear();
    else if (!RunFlags::connectivityUrl.empty()) board.connectivityUrl = RunFlags::connectivityUrl;

    if (ads) ads->AttachPanels(&feedback, &suspend, &more);
}

}  // namespace fs
