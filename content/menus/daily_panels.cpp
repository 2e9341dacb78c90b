/*
 * Turns the daily reward file into checked settings and builds the menu widgets that show them:
 * the daily window, the watch-video panel and the gift button. LoadDailyData fills the shared
 * g_daily, and the builders copy what they need from it, so a later load does not change panels
 * already built. The builders create the components, fill in their references and connect the
 * buttons, and the components act on the presses. The order is load, then BuildWatchVideoPanel,
 * then BuildGiftButton, which finds its panel through g_panel.
 */
#include "content/menus/daily_panels.hpp"

#include "content/menus/menu_widgets.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/core/data_file.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/daily_manager.hpp"
#include "game/menus/screen_fit.hpp"
#include "game/menus/watch_video.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
using menu_ui::Label;
using menu_ui::Picture;
using nlohmann::json;
using namespace data;
namespace pal = ui::palette;

// Replaced as a whole, and only once a file has passed all its checks. Until then it holds the
// struct's defaults: no days, 3 videos a day and 0.08 s per roll step.
DailyContent g_daily;
// Set by the first successful load and never cleared. After that a failed reload keeps the earlier
// days and BuildDailyWindow still counts them as loaded.
bool g_loaded = false;
// The panel the next gift button opens: the one built last (its Instance is set only once it wakes).
Ref<PanelWatchVideo> g_panel;

// Compared with the string's size in bytes, so an accented letter in UTF-8 uses two of the 24.
constexpr size_t kMaxNameLength = 24;

// Builds a complete DailyContent or reports the first bad field through Fail. The lines after each
// check count on Fail not returning: list[i], for example, needs the list to be an array.
DailyContent ReadDaily(const json& doc) {
    OnlyKnown(doc, {"comment", "days", "watchVideo"}, "(top)");
    const json& list = Required(doc, "days", "(top)");
    // The count must match exactly, since the row's width and the colour of the final day are
    // worked out from kCycleDays and not from the list.
    if (!list.is_array() || list.size() != static_cast<size_t>(DailyManager::kCycleDays))
        Fail("days", "should list the " + std::to_string(DailyManager::kCycleDays) + " days of the cycle");
    // Starts from the struct's defaults, so a file without "watchVideo" keeps 3 videos and 0.08 s.
    DailyContent out;
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& d = list[i];
        std::string where = "days[" + std::to_string(i) + "]";
        if (!d.is_object()) Fail(where, "should be an object with name and coins");
        // Adds the name to the place shown in later messages, as in days[2] "Bonus" for the third
        // entry. The type is tested first because get<std::string>() throws on a value that is not
        // a string.
        if (d.contains("name") && d["name"].is_string()) where += " \"" + d["name"].get<std::string>() + "\"";
        OnlyKnown(d, {"name", "coins"}, where);
        DailyDay day;
        day.name = ReadName(Required(d, "name", where), where + ".name");
        // The name is also the day's preference key: it must not be one of the game's own keys.
        if (day.name.size() > kMaxNameLength) Fail(where + ".name", "should be at most " + std::to_string(kMaxNameLength) + " characters");
        if (PrefKeys::IsFixedKey(day.name)) Fail(where + ".name", "is one of the game's saved keys");
        // insert gives false when the name is already in the set. Two days with one name would
        // share one collected flag, so taking the first would mark the other as well.
        if (!names.insert(day.name).second) Fail(where + ".name", "is used by an earlier day");
        day.coins = ReadInt(Required(d, "coins", where), where + ".coins", 1, 1000000);
        // Moving the day is fine here because the set of names holds its own copy of the string.
        out.days.push_back(std::move(day));
    }
    // The block may be left out, but once it is there both of its fields are required.
    if (doc.contains("watchVideo")) {
        const json& v = doc["watchVideo"];
        if (!v.is_object()) Fail("watchVideo", "should be an object with perDay and rollStepSeconds");
        OnlyKnown(v, {"perDay", "rollStepSeconds"}, "watchVideo");
        out.videosPerDay = ReadInt(Required(v, "perDay", "watchVideo"), "watchVideo.perDay", 1, 100);
        out.rollStepSeconds = ReadNumber(Required(v, "rollStepSeconds", "watchVideo"), "watchVideo.rollStepSeconds", 0.01f, 1.0f);
    }
    return out;
}

const std::string& S(const char* key) { return Strings::Get(key); }



// The zero size is only a starting value; Stretch then makes the element follow its parent's area.
GameObject& Overlay(Transform& parent, std::string name) {
    GameObject& go = ui::CreateElement(parent, std::move(name), ui::kCenter, {}, {0, 0});
    ui::RectOf(go).Stretch();
    return go;
}

// A full-screen shade that also keeps presses off the screen behind.
void Shade(Transform& parent, float alpha) {
    // raycastTarget is left as created, unlike on the decorations, because the shade has to catch
    // the presses.
    Image& shade = ui::CreateImage(parent, "Shade", nullptr, Color(0.02f, 0.03f, 0.08f, alpha), ui::kCenter, {}, {0, 0});
    ui::RectOf(shade.gameObject()).Stretch();
}

// A card laid out at its design size, centred, shrunk on screens it does not fit (4:3 to 21:9).
Transform& FittedCard(Transform& panel, Vector2 size, Color color) {
    // The extra 80 leaves 40 units on each side of the card, so parts that stick out over its edge
    // are counted in the fit. fit.design has to be this same size, or the scale would be worked
    // out for another block.
    GameObject& block = ui::CreateElement(panel, "Fit", ui::kCenter, {}, size + Vector2{80, 80});
    ShrinkToFit& fit = block.AddComponent<ShrinkToFit>();
    fit.design = size + Vector2{80, 80};
    fit.margin = {20, 20};
    Image& card = ui::CreatePanel(block.transform(), "Card", color, ui::kCenter, {}, size);
    ui::RectOf(card.gameObject()).pivot = ui::kCenter;
    return card.transform();
}

// Connects a button to a member function without parameters. The listener holds a Ref and tests it
// at each press, so a button that outlives its target does nothing instead of calling into a
// destroyed component.
template <typename T>
void OnClick(Button& button, T& target, void (T::*handler)()) {
    Ref<T> ref(target);
    button.onClick.AddListener([ref, handler] {
        if (ref) (ref.get()->*handler)();
    });
}

// Makes only the button; the caller has to connect the handler that closes its panel.
Button& CloseButton(Transform& card, const char* name) {
    Button& b = ui::CreateButton(card, name, "", pal::kBad, ui::kTopRight, {-28, -28}, {110, 110}, Sprites::Get(SpriteShape::Cross));
    b.backButton = true;  // Escape, the back button and a pad's B close the panel
    return b;
}

// ---- the daily window ---------------------------------------------------------------------------

constexpr Vector2 kDailyCard{1520, 800};
constexpr Vector2 kDayTile{214, 360};
// Together with the tile's width this sets the step between neighbouring days: 214 + 24 = 238
// units from centre to centre.
constexpr float kDayGap = 24.0f;

// Builds the tile of one day, centred at x in the row. The index counts from 0 and the button's
// name from 1, so index 0 becomes btnDay1. Both texts are created empty: the day's name and coins
// are not written here but go to the manager's lists in BuildDailyWindow.
ButtonGetCoin& BuildDay(Transform& row, int index, float x) {
    const bool last = index == DailyManager::kCycleDays - 1;
    const Color face = last ? Color(0.62f, 0.36f, 0.95f, 1) : pal::kCool;
    Button& button = ui::CreateButton(row, "btnDay" + std::to_string(index + 1), "", face, ui::kCenter, {x, 0}, kDayTile);
    ui::RectOf(button.gameObject()).pivot = ui::kCenter;
    Transform& b = button.transform();
    ButtonGetCoin& day = button.gameObject().AddComponent<ButtonGetCoin>();
    day.btn = button;
    day.txtTitle = Label(b, "txtTitle", "", 40, pal::kText, ui::kTop, {0, -22}, {kDayTile.x - 24, 56});
    Picture(b, "Glow", SpriteShape::Glow, pal::kAccent.WithAlpha(0.55f), ui::kCenter, {0, 20}, {200, 200});
    // More coins, a bigger pile: one coin, then two, then three.
    const int coins = std::min(3, 1 + index / 2);
    // The integer division gives one coin for indexes 0 and 1, two for 2 and 3, and from 4 on min
    // holds it at three.
    for (int c = 0; c < coins; ++c) {
        // Spreads the pile evenly around the tile's middle: two coins lie at -22 and 22, three at
        // -44, 0 and 44. The second coin is also raised by 14 so that the row does not look flat.
        const float dx = (static_cast<float>(c) - static_cast<float>(coins - 1) * 0.5f) * 44.0f;
        Picture(b, "Coin" + std::to_string(c), SpriteShape::Coin, pal::kAccent, ui::kCenter, {dx, 20.0f + static_cast<float>(c % 2) * 14.0f},
                {96, 96});
    }
    Image& plate = ui::CreatePanel(b, "CoinPlate", Color(0.05f, 0.07f, 0.16f, 0.7f), ui::kBottom, {0, 26}, {kDayTile.x - 36, 74});
    plate.raycastTarget = false;
    day.txtCoin = Label(plate.transform(), "txtCoin", "", 46, pal::kAccent, ui::kCenter, {0, 2}, {kDayTile.x - 50, 64});

    // Any other day than today: darkened and locked; the veil also takes the presses.
    Image& block = ui::CreatePanel(b, "block", Color(0.04f, 0.05f, 0.1f, 0.72f), ui::kCenter, {0, 0}, kDayTile);
    ui::RectOf(block.gameObject()).pivot = ui::kCenter;
    Picture(block.transform(), "Lock", SpriteShape::Lock, Color(0.85f, 0.88f, 1, 0.85f), ui::kCenter, {0, 20}, {90, 90});
    // The veil was created after the tile's other children, so it lies over them while it is
    // active. A child added to the button after it would show undarkened.
    day.block = block.gameObject();
    return day;
}

// ---- the watch-video panel ----------------------------------------------------------------------

constexpr Vector2 kVideoCard{1180, 780};
constexpr Vector2 kDigitSlot{200, 260};


// Builds the three drums and stores their texts in roll.txtNumber from left to right, so index 0
// is the leftmost digit.
void BuildDigits(Transform& card, WatchVideoGetCoin& roll) {
    // The width is three slots, two gaps of 26 and 30 to spare at each end: 600 + 52 + 60 = 712.
    GameObject& frame = ui::CreatePanel(card, "Digits", Color(0.04f, 0.05f, 0.12f, 0.9f), ui::kCenter, {0, 10},
                                        {3 * kDigitSlot.x + 2 * 26 + 60, kDigitSlot.y + 50})
                            .gameObject();
    frame.GetComponent<Image>()->raycastTarget = false;
    ui::RectOf(frame).pivot = ui::kCenter;
    for (int i = 0; i < 3; ++i) {
        // Places the slots at -226, 0 and 226; the 26 here has to match the gap used in the
        // frame's width.
        const float x = (static_cast<float>(i) - 1.0f) * (kDigitSlot.x + 26.0f);
        Image& slot = ui::CreatePanel(frame.transform(), "Slot" + std::to_string(i + 1), Color(0.96f, 0.95f, 0.9f, 1), ui::kCenter, {x, 0},
                                      kDigitSlot);
        slot.raycastTarget = false;
        ui::RectOf(slot.gameObject()).pivot = ui::kCenter;
        // Top and bottom bands give each slot the look of a drum.
        for (float y : {kDigitSlot.y * 0.5f - 22.0f, -kDigitSlot.y * 0.5f + 22.0f}) {
            // y is 108 for the upper band and -108 for the lower one, so its sign also picks the
            // name.
            Image& band = ui::CreateImage(slot.transform(), y > 0 ? "BandTop" : "BandBottom", nullptr, Color(0.1f, 0.1f, 0.2f, 0.18f),
                                          ui::kCenter, {0, y}, {kDigitSlot.x - 16, 30});
            band.raycastTarget = false;
        }
        Text& digit = ui::CreateText(slot.transform(), "txtNumber" + std::to_string(i + 1), "0", 190, Color(0.85f, 0.2f, 0.22f, 1),
                                     ui::kCenter, {0, 0}, {kDigitSlot.x, kDigitSlot.y});
        roll.txtNumber[static_cast<size_t>(i)] = digit;
    }
}
}  // namespace

bool LoadDailyData(const std::string& path, std::string& error) {
    DailyContent daily;
    // The reader writes to a local, so a file that fails halfway leaves g_daily and g_loaded as
    // they were.
    if (!LoadDataFile(path, error, [&](const json& doc) { daily = ReadDaily(doc); })) return false;
    g_daily = std::move(daily);
    g_loaded = true;
    return true;
}

// Registers the read-outs only when the data was good. The two panel builders make the same
// registration calls again, so they can run more than once in a session.
bool RegisterDailyContent(const std::string& contentDir, std::string& error) {
    if (!LoadDailyData((std::filesystem::path(contentDir) / "data" / "daily.json").string(), error)) return false;
    RegisterDailyReadouts();
    RegisterWatchVideoReadouts();
    return true;
}

// Hands out the live settings, not a copy. A later successful load changes what a kept reference
// shows and invalidates references to single days.
const DailyContent& DailyData() { return g_daily; }

// Without loaded data it logs the error and still builds the window, with an empty row of days, so
// the manager and its buttons exist either way.
void BuildDailyWindow(Transform& menuCanvasRoot) {
    if (!g_loaded) Log::Error("daily reward: no days to offer, data/daily.json was not read (LoadDailyData)");
    RegisterDailyReadouts();
    // The holder stays active so that the manager starts with the menu, whether the window opens or not.
    GameObject& holder = Overlay(menuCanvasRoot, "DailyReward");
    DailyManager& daily = holder.AddComponent<DailyManager>();
    // Looked up once, at this moment, so the booster shop must already stand under the canvas
    // root; one built later would not be picked up.
    daily.booterItem = menuCanvasRoot.gameObject().GetComponentInChildren<BoosterCoinPanel>(true);

    GameObject& window = Overlay(holder.transform(), "winDaily");
    daily.winDaily = window;
    Shade(window.transform(), 0.75f);
    Transform& card = FittedCard(window.transform(), kDailyCard, pal::kPanel.WithAlpha(1.0f));

    // Anchored to the card's top edge and moved up by 40, which uses up exactly the margin
    // FittedCard adds on that side. Raising it further would take it out of the fitted area.
    Image& ribbon = ui::CreatePanel(card, "Ribbon", pal::kAccent, ui::kTop, {0, 40}, {760, 130});
    ribbon.raycastTarget = false;
    Picture(ribbon.transform(), "GiftLeft", SpriteShape::Gift, Color(0.75f, 0.2f, 0.25f, 1), ui::kLeft, {26, 6}, {90, 90});
    Picture(ribbon.transform(), "GiftRight", SpriteShape::Gift, Color(0.75f, 0.2f, 0.25f, 1), ui::kRight, {-26, 6}, {90, 90});
    Text& title = Label(ribbon.transform(), "Title", S("DailyTitle"), 80, pal::kText, ui::kCenter, {0, 4}, {540, 110});
    title.outlineWidth = 6.0f;
    Label(card, "Subtitle", S("DailySubtitle"), 40, Color(1, 1, 1, 0.8f), ui::kTop, {0, -130}, {1200, 60});

    // n tiles have n - 1 gaps between them, so the row ends flush with the outer edges of the
    // first and last tile.
    GameObject& row = ui::CreateElement(card, "Days", ui::kCenter, {0, -10},
                                        {kDayTile.x * DailyManager::kCycleDays + kDayGap * (DailyManager::kCycleDays - 1), kDayTile.y});
    ui::RectOf(row).pivot = ui::kCenter;
    const std::vector<DailyDay>& days = g_daily.days;
    const int n = static_cast<int>(days.size());
    for (int i = 0; i < n; ++i) {
        // Measured from the row's middle: a day two places to the left of it lies at -2 * 238 =
        // -476.
        const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * (kDayTile.x + kDayGap);
        // btnGetCoin, nameDay and Coins are parallel lists: the same index means the same day in
        // all three, so each turn has to add one entry to each.
        daily.btnGetCoin.emplace_back(BuildDay(row.transform(), i, x));
        daily.nameDay.push_back(days[static_cast<size_t>(i)].name);
        daily.Coins.push_back(days[static_cast<size_t>(i)].coins);
    }

    Label(card, "Hint", S("DailyHint"), 36, Color(1, 1, 1, 0.7f), ui::kBottom, {0, 70}, {760, 56});
    Button& rate = ui::CreateButton(card, "rateApp", S("ButtonRateUs"), pal::kGood, ui::kBottomLeft, {40, 40}, {360, 110},
                                    Sprites::Get(SpriteShape::Star));
    OnClick(rate, daily, &DailyManager::rateApp);
    Button& close = CloseButton(card, "clickBackDaily");
    OnClick(close, daily, &DailyManager::clickBackDaily);
}

// Does not need loaded data: without it the panel runs on the default limit and roll speed.
void BuildWatchVideoPanel(Transform& menuCanvasRoot) {
    RegisterWatchVideoReadouts();
    GameObject& holder = Overlay(menuCanvasRoot, "WatchVideo");
    PanelWatchVideo& panel = holder.AddComponent<PanelWatchVideo>();
    // Only gift buttons built from now on use this panel; earlier ones keep the panel they took
    // when they were built.
    g_panel = panel;
    panel.videoTime = g_daily.videosPerDay;

    // The visible part is a child of the holder, so hiding goPanel leaves PanelWatchVideo on the
    // holder active.
    GameObject& go = Overlay(holder.transform(), "goPanel");
    panel.goPanel = go;
    Shade(go.transform(), 0.75f);
    Transform& card = FittedCard(go.transform(), kVideoCard, pal::kPanel.WithAlpha(1.0f));
    WatchVideoGetCoin& roll = card.gameObject().AddComponent<WatchVideoGetCoin>();
    roll.durationFrame = g_daily.rollStepSeconds;
    // The panel and the roll refer to each other, and both links have to be set here: the roll
    // sits on the card, the panel two levels up.
    roll.wvds = panel;
    panel.roll = roll;

    Label(card, "Title", S("WatchVideoTitle"), 84, pal::kAccent, ui::kTop, {0, -36}, {700, 110}).outlineWidth = 6.0f;
    Label(card, "Subtitle", S("WatchVideoText"), 38, Color(1, 1, 1, 0.8f), ui::kTop, {0, -140}, {1000, 56});

    Image& counter = ui::CreatePanel(card, "CoinBox", Color(0.05f, 0.07f, 0.16f, 0.75f), ui::kBottomLeft, {40, 56}, {300, 96});
    counter.raycastTarget = false;
    Picture(counter.transform(), "Icon", SpriteShape::Coin, pal::kAccent, ui::kLeft, {16, 0}, {66, 66});
    panel.txtCoin = Label(counter.transform(), "txtCoin", "0", 44, pal::kAccent, ui::kRight, {-20, 0}, {200, 66}, TextAnchor::MiddleRight);

    BuildDigits(card, roll);

    GameObject& left = ui::CreateElement(card, "Left", ui::kBottom, {0, 196}, {600, 60});
    panel.txtCount = Label(left.transform(), "txtCount", "0", 48, pal::kAccent, ui::kCenter, {-170, 0}, {100, 60},
                           TextAnchor::MiddleRight);
    // The number's box ends at -170 + 50 = -120 and this one starts at 70 - 170 = -100. With the
    // number aligned right and the words left, they stay 20 units apart for any digit count that
    // fits.
    Label(left.transform(), "Caption", S("WatchVideoLeft"), 40, pal::kText, ui::kCenter, {70, 0}, {340, 60}, TextAnchor::MiddleLeft);

    // Centred in the room right of the coin box (which ends 340 units in), so the two never overlap.
    Button& get = ui::CreateButton(card, "click_ButtonGet", S("ButtonWatchVideo"), pal::kGood, ui::kBottom, {150, 44}, {620, 130},
                                   Sprites::Get(SpriteShape::Play));
    OnClick(get, panel, &PanelWatchVideo::click_ButtonGet);
    Button& close = CloseButton(card, "clickBack");
    OnClick(close, panel, &PanelWatchVideo::clickBack);

    // Over the whole panel while the roll runs: nothing is pressed until the coins are granted.
    Image& blocker = ui::CreateImage(go.transform(), "imgBlockOnRandomCoin", nullptr, Color(0, 0, 0, 0.01f), ui::kCenter, {}, {0, 0});
    ui::RectOf(blocker.gameObject()).Stretch();
    // The blocker was created after the card, so it covers the close button as well as the get
    // button. The roll receives it to switch it on and off.
    roll.imgBlockOnRandomCoin = blocker;

    menu_ui::RewardBannerLook reward;
    reward.name = "VideoRewardBanner";
    reward.position = {0, -330};
    reward.iconColor = pal::kAccent;
    reward.glowColor = pal::kAccent.WithAlpha(0.6f);
    reward.titleSize = 76;
    reward.caption = S("CoinRewardCaption");
    // The banner hangs on the holder and not on goPanel, so closing the panel does not take it
    // away, and being added later it is drawn above the panel.
    panel.buy = menu_ui::BuildRewardBanner(holder.transform(), reward);
}

// Builds the icon, its glow and its overlays, and gives the last three to the watch-video panel.
// Without a panel it logs an error and still returns a button, whose press then does nothing.
Button& BuildGiftButton(Transform& parent, Vector2 anchor, Vector2 pos) {
    constexpr Vector2 kSize{150, 150};
    GameObject& home = ui::CreateElement(parent, "Gift", anchor, pos, kSize + Vector2{60, 110});
    Transform& h = home.transform();
    Image& glow = Picture(h, "effetQua", SpriteShape::Glow, pal::kAccent.WithAlpha(0.85f), ui::kTop, {0, 30}, {270, 270});
    // The highlight breathes, so the free gift catches the eye.
    Animator& pulse = glow.gameObject().AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "Pulse";
    clip.loop = true;
    // The clip ends at the 0.9 it began with, so the loop restarts without a jump.
    clip.scale = {{0.0f, 0.9f}, {0.6f, 1.1f, Ease::EaseInOut}, {1.2f, 0.9f, Ease::EaseInOut}};
    pulse.AddClip(std::move(clip));

    Button& button = ui::CreateButton(h, "OnCLickQua", "", Color(0.85f, 0.22f, 0.3f, 1), ui::kTop, {0, -30}, kSize,
                                      Sprites::Get(SpriteShape::Gift));
    // Copied into the listener, so this button stays with the panel that is current now, even if
    // g_panel changes later.
    Ref<PanelWatchVideo> target = g_panel;
    button.onClick.AddListener([target] {
        if (target) target->OnCLickQua();
    });
    Label(h, "Caption", S("GiftCaption"), 34, pal::kAccent, ui::kBottom, {0, 6}, {kSize.x + 60, 50});

    Image& grey = ui::CreatePanel(h, "blockQua", Color(0.12f, 0.12f, 0.16f, 0.7f), ui::kTop, {0, -30}, kSize);
    grey.raycastTarget = false;
    // The two overlays split the work: the grey one only changes the look, and this nearly
    // invisible one takes the presses in place of the button below.
    Image& stop = ui::CreateImage(h, "blockClick", nullptr, Color(0, 0, 0, 0.01f), ui::kTop, {0, -30}, kSize);
    stop.raycastTarget = true;
    if (PanelWatchVideo* panel = g_panel.get()) {
        panel->effetQua = glow.gameObject();
        panel->blockQua = grey.gameObject();
        panel->blockClick = stop.gameObject();
        // Called after the three references are set, so the overlays and the glow match the
        // current state from the start.
        panel->ApplyAvailability();
    } else {
        Log::Error("gift button: build the watch-video panel first (BuildWatchVideoPanel)");
    }
    return button;
}

}  // namespace fs
