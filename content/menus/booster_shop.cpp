/*
 * Keeps the booster prices and builds the shop that sells at them, inside a menu screen's card.
 * SetBoosterOffers has to run before BuildBoosterShop, because each price is copied into its item
 * and its label during the build and not looked up again here. The build finds or makes the card,
 * puts the coin counter, hint and row of items in it, then brings the card's own buttons to the
 * front. The purchase banner comes last and is handed to the BoosterCoinPanel, which also holds
 * the counter's text.
 */
#include "content/menus/booster_shop.hpp"

#include "content/menus/menu_widgets.hpp"

#include <algorithm>

#include "game/menus/booster_icon.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/item_booster.hpp"
#include "game/menus/screen_fit.hpp"
#include "game/progression/booster_manager.hpp"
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
namespace pal = ui::palette;

// Indexed by booster number, not by the order of the data file; SetBoosterOffers replaces the
// whole list at once.
std::vector<BoosterOffer> g_offers;

const std::string& S(const char* key) { return Strings::Get(key); }

// The card holds the whole shop; laid out for the reference screen, it fits every landscape canvas
// from 4:3 (about 1660 units wide) to 21:9 (about 935 high), and shrinks on anything smaller.
constexpr Vector2 kCard{1560, 820};
// Three items and two gaps take 3 × 460 + 2 × 40 = 1460 units, which leaves 50 on each side of the
// 1560-wide card.
constexpr Vector2 kItem{460, 430};
constexpr float kItemGap = 40.0f;
constexpr float kRowY = 0.0f;  // the back button sits below the row, the title and hint above it

// These three tables share the booster number as their index, so their entries must stay in the
// same order. If kBoosterCount grows without a new entry in each, the added slots are null
// pointers.
constexpr const char* kItemNames[kBoosterCount] = {"Item_BoosterHealth", "Item_BoosterStrength", "Item_BoosterKill"};
constexpr const char* kNameKeys[kBoosterCount] = {"BoosterHealthName", "BoosterStrengthName", "BoosterKillName"};
constexpr const char* kTextKeys[kBoosterCount] = {"BoosterHealthText", "BoosterStrengthText", "BoosterKillText"};



void BuildCoinCounter(Transform& shop, BoosterCoinPanel& panel) {
    Image& box = ui::CreatePanel(shop, "BoosterCoins", Color(0.05f, 0.07f, 0.16f, 0.8f), ui::kTopLeft, {40, -36}, {330, 100});
    box.raycastTarget = false;
    Picture(box.transform(), "Icon", SpriteShape::Coin, pal::kAccent, ui::kLeft, {18, 0}, {70, 70});
    panel.txtCoin = Label(box.transform(), "txtCoin", "0", 46, pal::kAccent, ui::kRight, {-22, 0}, {220, 70}, TextAnchor::MiddleRight);
}

// The price goes to two places, the printed label and the Item_Booster component, so both must
// come from this one argument.
void BuildItem(Transform& row, int booster, int price, Vector2 pos) {
    GameObject& go = ui::CreateElement(row, kItemNames[booster], ui::kCenter, pos, kItem);
    ui::RectOf(go).pivot = ui::kCenter;
    // Filled while inactive, so that the item's first enable already reads its own count.
    go.SetActive(false);
    Transform& t = go.transform();
    const Color tint = BoosterTint(booster);

    Image& card = ui::CreatePanel(t, "Back", Color(0.07f, 0.09f, 0.19f, 0.95f), ui::kCenter, {}, kItem);
    card.raycastTarget = false;
    ui::RectOf(card.gameObject()).pivot = ui::kCenter;
    Image& band = ui::CreatePanel(t, "Band", tint.WithAlpha(0.28f), ui::kTop, {0, -8}, {kItem.x - 16, 140});
    band.raycastTarget = false;
    CreateBoosterIcon(t, "Icon", booster, ui::kTop, {0, -80}, 118);
    Label(t, "txtName", S(kNameKeys[booster]), 40, pal::kText, ui::kTop, {0, -172}, {kItem.x - 40, 50});
    Text& about = Label(t, "txtAbout", S(kTextKeys[booster]), 26, Color(1, 1, 1, 0.78f), ui::kTop, {0, -218}, {kItem.x - 36, 40});
    about.outlineWidth = 2.0f;
    Text& owned = Label(t, "txtValue", "", 30, tint, ui::kTop, {0, -268}, {kItem.x - 60, 38});

    // The button gets an empty label because the coin picture and the price text form its face.
    Button& buy = ui::CreateButton(t, "Buy", "", pal::kGood, ui::kBottom, {0, 20}, {kItem.x - 110, 92});
    Picture(buy.transform(), "Coin", SpriteShape::Coin, pal::kAccent, ui::kCenter, {-52, 2}, {60, 60});
    Text& priceText = Label(buy.transform(), "txtPrice", std::to_string(price), 50, pal::kText, ui::kCenter, {70, 3}, {160, 70},
                            TextAnchor::MiddleLeft);
    priceText.outlineColor = ui::Shade(pal::kGood, -0.6f);

    Item_Booster& item = go.AddComponent<Item_Booster>();
    item.txtValue = owned;
    item.key_Booster = BoosterPrefKey(booster);
    item.keyUI = S(kNameKeys[booster]);
    item.price = price;
    item.btnBuy = buy;
    // Comes after every field of the item is set; activating earlier would enable it without its
    // key and text.
    go.SetActive(true);
}

}  // namespace

const std::vector<BoosterOffer>& BoosterOffers() { return g_offers; }
void SetBoosterOffers(std::vector<BoosterOffer> offers) { g_offers = std::move(offers); }

void BuildBoosterShop(Transform& screen) {
    // The build goes on after this message, and a booster without an offer gets price 0 below.
    if (g_offers.size() != static_cast<size_t>(kBoosterCount))
        Log::Error("booster shop: no prices to offer, data/shop.json was not read (LoadShopData)");
    Item_Booster::RegisterReadouts();

    Transform* found = screen.Find("Card");
    if (!found) {
        Image& own = ui::CreatePanel(screen, "Card", pal::kPanel, ui::kCenter, {}, kCard);
        found = &own.transform();
    }
    Transform& card = *found;
    RectTransform& cardRect = ui::RectOf(card.gameObject());
    cardRect.sizeDelta = kCard;
    ShrinkToFit& fit = card.gameObject().AddComponent<ShrinkToFit>();
    fit.design = kCard;
    fit.margin = {40, 40};
    // The body is switched off, not destroyed, so the shop can take its space while the object
    // stays in the card.
    if (Transform* body = card.Find("Body")) body->gameObject().SetActive(false);
    if (Transform* title = card.Find("Title")) ui::RectOf(title->gameObject()).anchoredPosition = {0, -56};

    GameObject& shopGo = ui::CreateElement(card, "BoosterShop", ui::kCenter, {}, {0, 0});
    ui::RectOf(shopGo).Stretch();
    Transform& shop = shopGo.transform();
    BoosterCoinPanel& panel = shopGo.AddComponent<BoosterCoinPanel>();
    BuildCoinCounter(shop, panel);
    Label(shop, "txtHint", S("BoosterShopHint"), 30, Color(1, 1, 1, 0.7f), ui::kTop, {0, -128}, {1000, 40});

    // The width is written for exactly three items, as is the centring in the loop below; another
    // booster needs both changed.
    GameObject& row = ui::CreateElement(shop, "Boosters", ui::kCenter, {0, kRowY}, {kItem.x * 3 + kItemGap * 2, kItem.y});
    ui::RectOf(row).pivot = ui::kCenter;
    for (int i = 0; i < kBoosterCount; ++i) {
        const int price = static_cast<size_t>(i) < g_offers.size() ? g_offers[static_cast<size_t>(i)].price : 0;
        // Subtracting 1 centres the middle item: with a step of 460 + 40 = 500, boosters 0, 1 and
        // 2 sit at x = -500, 0 and 500.
        BuildItem(row.transform(), i, price, {(static_cast<float>(i) - 1.0f) * (kItem.x + kItemGap), 0});
    }
    // The screen's back button stays in front of the shop.
    const std::vector<Transform*> children = card.children();
    // Walks a copy of the child list, since SetAsLastSibling reorders the original. Only direct
    // children of the card are looked at, so the Buy buttons deeper in the shop stay where they
    // are.
    for (Transform* child : children)
        if (child->gameObject().GetComponent<Button>()) child->SetAsLastSibling();

    // What a purchase plays: it takes no presses, so the player can keep buying while it shows.
    menu_ui::RewardBannerLook bought;
    bought.name = "BoosterBought";
    bought.size = {780, 280};
    bought.icon = SpriteShape::Tick;
    bought.iconColor = pal::kGood;
    bought.glowColor = pal::kGood.WithAlpha(0.5f);
    bought.iconSize = {130, 130};
    bought.titleSize = 62;
    bought.caption = S("BoosterBoughtCaption");
    bought.holdUntil = 1.6f;
    bought.fadeSeconds = 0.3f;
    // Hung on the screen and not on the card, and created after it, so that it shows in front of
    // the shop.
    panel.eventbuy = menu_ui::BuildRewardBanner(screen, bought);
}

}  // namespace fs
