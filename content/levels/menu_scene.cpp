// The main menu: title, one-player screen, mode selection, level list, and the small panels around
// them (coming soon, exit, options, boosters, multiplayer, coin packs), over a world backdrop that
// the camera slides across on every screen change.
#include "content/levels/menu_data.hpp"
#include "content/levels/menu_internal.hpp"
#include "content/levels/mode_table.hpp"
#include "content/menus/booster_shop.hpp"
#include "content/menus/ads_panels.hpp"
#include "content/menus/coin_pack_panel.hpp"
#include "content/menus/daily_panels.hpp"
#include "content/menus/menu_widgets.hpp"
#include "content/menus/options_screen.hpp"
#include "game/menus/coin_panels.hpp"


#include "game/menus/screen_fit.hpp"
#include "game/menus/select_mode.hpp"
#include "game/menus/ui_behaviours.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/state/game_state.hpp"
#include "game/state/strings.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
namespace pal = ui::palette;

const std::string& S(const char* key) { return Strings::Get(key); }

using menu_ui::Picture;

// Creates a button and adds call as a click listener. The handler string becomes the object's
// name, not a binding: BuildModeSelection later finds some of these objects by name, so renaming
// one there means changing both places. SpriteShape::Count stands for no icon and turns into a
// null sprite.
template <typename Handler>
Button& HandlerButton(Transform& parent, const char* handler, const std::string& label, Color face, Vector2 anchor, Vector2 pos,
                      Vector2 size, Handler&& call, SpriteShape icon = SpriteShape::Count) {
    Button& b = ui::CreateButton(parent, handler, label, face, anchor, pos, size,
                                 icon == SpriteShape::Count ? nullptr : Sprites::Get(icon));
    b.onClick.AddListener(std::forward<Handler>(call));
    return b;
}

// Calls a StartManager handler when the menu still has one.
auto Menu(void (StartManager::*handler)()) {
    // Only the member pointer is captured. The StartManager is looked up at each press, so the
    // button keeps no pointer to it and a press does nothing once the instance is gone.
    return [handler] {
        if (StartManager* m = StartManager::Instance.get()) (m->*handler)();
    };
}

// An empty container stretched over its parent. Each main screen gets one, so showing or hiding
// that single object switches everything built beneath it.
GameObject& Screen(Transform& root, const char* name) {
    GameObject& go = ui::CreateElement(root, name, ui::kCenter, {}, {0, 0});
    ui::RectOf(go).Stretch();
    return go;
}

// A block of a screen laid out at its design size, centred, and shrunk on screens it does not fit.
Transform& Fitted(Transform& screen, const char* name, Vector2 design, Vector2 margin, Vector2 offset = {}) {
    // The design size is used twice: as the block's own size, against which its children are
    // placed, and as the size ShrinkToFit compares with the screen. Keep the two equal, or the
    // children are laid out for one size and scaled for another.
    GameObject& block = ui::CreateElement(screen, name, ui::kCenter, offset, design);
    ShrinkToFit& fit = block.AddComponent<ShrinkToFit>();
    fit.design = design;
    fit.margin = margin;
    return block.transform();
}

// The box is 40 units taller than the font size, and best fit may shrink the text to half. The
// game title at 190 therefore gets a box 230 high and can go down to 95. BuildModeSelection finds
// its heading by the name "Title".
Text& Title(Transform& parent, const std::string& text, int size, Vector2 pos) {
    Text& t = ui::CreateLabel(parent, "Title", text, size, pal::kText, ui::kTop, pos, {1500, static_cast<float>(size) + 40});
    t.outlineWidth = 6.0f;
    t.bestFit = true;
    t.minSize = size / 2;
    return t;
}

// A dark card over the whole screen with a message and one or two buttons.
GameObject& Notice(Transform& root, const char* name, const std::string& title, const std::string& body) {
    // The pieces are created from back to front: a veil over the whole screen, the card on it,
    // then the texts on the card. Callers add their buttons to the card through CardOf and get the
    // full-screen root back to show or hide.
    GameObject& screen = Screen(root, name);
    Image& veil = ui::CreateImage(screen.transform(), "Veil", nullptr, Color(0, 0, 0, 0.72f), ui::kCenter, {}, {0, 0});
    ui::RectOf(veil.gameObject()).Stretch();
    // Opaque, so the screen behind does not read through the panel's text.
    Image& card = ui::CreatePanel(screen.transform(), "Card", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {0, 0}, {900, 520});
    Text& t = ui::CreateLabel(card.transform(), "Title", title, 72, pal::kAccent, ui::kTop, {0, -80}, {820, 100});
    // Best fit lets longer wording shrink inside the fixed box, here from 72 down to 36, instead
    // of making the card grow.
    t.bestFit = true;
    t.minSize = 36;
    Text& b = ui::CreateLabel(card.transform(), "Body", body, 40, pal::kText, ui::kCenter, {0, 20}, {800, 160});
    b.bestFit = true;
    b.minSize = 24;
    return screen;
}

// Escape, a phone's back button and a pad's B press a screen's back button.
Button& MarkBack(Button& b) {
    b.backButton = true;
    return b;
}

// Works only on an object made by Notice: the result of Find is dereferenced unchecked, and the
// name must match the one Notice gives its card.
Transform& CardOf(GameObject& notice) { return *notice.transform().Find("Card"); }

// These are sprites in world space, not canvas elements. A screen-space canvas would stay still
// while the camera slides, and the movement would not show.
void WorldBackdrop() {
    // Far hills and the street's glow, in the world, so that the camera's slide reads as motion.
    const Color hills(0.16f, 0.2f, 0.4f, 1.0f);
    GameObject& glow = GameObject::Create("MenuGlow");
    SpriteRenderer& g = glow.AddComponent<SpriteRenderer>();
    g.sprite = Sprites::Get(SpriteShape::Glow);
    g.size = {40, 14};
    g.color = Color(1.0f, 0.6f, 0.35f, 0.45f);
    // The glow sorts at -20 and the hills at -10, so the hills stand as silhouettes in front of
    // it.
    g.sortingOrder = -20;
    glow.transform().SetPosition({0, -3, 0});
    for (int i = 0; i < 9; ++i) {
        GameObject& hill = GameObject::Create("MenuHill" + std::to_string(i));
        SpriteRenderer& r = hill.AddComponent<SpriteRenderer>();
        r.sprite = Sprites::Get(SpriteShape::Circle);
        // A fixed pattern varies the widths without random numbers: for i from 0 to 4 the
        // remainders are 0, 2, 4, 1, 3, giving widths 7, 9, 11, 8, 10, and then it repeats. The
        // narrowest is still wider than the spacing of 5, so neighbours overlap and leave no gap
        // at their centres.
        const float w = 7.0f + static_cast<float>((i * 37) % 5);
        r.size = {w, w * 0.7f};
        r.color = hills;
        r.sortingOrder = -10;
        // The centres run from x -20 to 20. At y -6.5 they lie just above the lower edge of the
        // camera's view, so mostly the upper halves show.
        hill.transform().SetPosition({-20.0f + static_cast<float>(i) * 5.0f, -6.5f, 0});
    }
}

// ---- the screens --------------------------------------------------------------------------------

void BuildTitle(Transform& root, StartManager& menu) {
    GameObject& screen = Screen(root, "GUIStart");
    // BuildMenuScene reads this reference again to hang the gift button on the title screen, so
    // BuildTitle has to run before that step.
    menu.GUIStart = screen;
    Transform& s = Fitted(screen.transform(), "Content", {1600, 960}, {60, 40});
    Title(s, S("GameTitle"), 190, {0, -80});
    ui::CreateLabel(s, "Tagline", S("GameTagline"), 44, Color(1, 1, 1, 0.8f), ui::kTop, {0, -270}, {1400, 60});
    HandlerButton(s, "one_player", S("ButtonPlay"), pal::kGood, ui::kCenter, {0, -60}, {520, 160}, Menu(&StartManager::one_player),
                  SpriteShape::Play);
    HandlerButton(s, "click_Options", S("ButtonOptions"), pal::kCool, ui::kCenter, {-290, -260}, {420, 120},
                  Menu(&StartManager::click_Options));
    // The exit panel does not exist yet at this point; BuildPanels creates it later. The listener
    // therefore holds the manager and reads GUIExit when pressed, rather than capturing the panel
    // now.
    Ref<StartManager> ref(menu);
    // Back from the title is the way out: it asks first, as a phone's back button does.
    MarkBack(HandlerButton(s, "click_Exit", S("ButtonExit"), pal::kBad, ui::kCenter, {290, -260}, {420, 120}, [ref] {
        if (ref && ref->GUIExit) ref->GUIExit->SetActive(true);
    }));
}

// Needs menu.fade to be set already, because the Continue panel takes it by reference. The mode
// buttons form a column on the left at x -380.
void BuildOnePlayer(Transform& root, StartManager& menu) {
    GameObject& screen = Screen(root, "GUIContinue");
    menu.GUIContinue = screen;
    Transform& screenRoot = screen.transform();
    // The large vertical margin of 260 leaves room below the block for the Back button, which is
    // placed outside it.
    Transform& s = Fitted(screenRoot, "Content", {1700, 860}, {60, 260}, {0, 30});
    Title(s, S("OnePlayerTitle"), 110, {0, 0});
    HandlerButton(s, "activeSelectMode", S("ButtonStory"), pal::kGood, ui::kCenter, {-380, 150}, {560, 150},
                  Menu(&StartManager::activeSelectMode), SpriteShape::Play);
    HandlerButton(s, "click_EndlessMode", S("ButtonEndless"), pal::kAccent, ui::kCenter, {-380, 0}, {560, 130},
                  Menu(&StartManager::click_EndlessMode));
    Ref<StartManager> ref(menu);
    // Opens the booster panel directly. GUIBoosters is filled in by BuildPanels after this screen
    // is built, so it is read at press time and checked first.
    HandlerButton(s, "showBoosters", S("ButtonBoosters"), pal::kCool, ui::kCenter, {-380, -280}, {560, 120}, [ref] {
        if (ref && ref->GUIBoosters) ref->GUIBoosters->SetActive(true);
    });
    BuildContinuePanel(s, *menu.fade);
    // Moves the shared panel to suit this screen's layout, leaving its anchors as
    // BuildContinuePanel set them. If no child has that name, the step is skipped.
    if (Transform* card = s.Find("ContinuePanel")) ui::RectOf(card->gameObject()).anchoredPosition = {-160, -70};
    // Multiplayer is built after this screen, so its instance is looked up when the button is
    // pressed.
    HandlerButton(s, "clickMultiplayer", S("ButtonTwoPlayers"), pal::kCool, ui::kCenter, {-380, -140}, {560, 120}, [] {
        if (Multiplayer* m = Multiplayer::Instance.get()) m->clickMultiplayer();
    });
    // Parented to the screen itself, not to the fitted block, so it stays in the corner at full
    // size when the block shrinks.
    MarkBack(HandlerButton(screenRoot, "click_Back_Continue", S("ButtonBack"), pal::kBad, ui::kBottomLeft, {150, 90}, {260, 110},
                           Menu(&StartManager::click_Back_Continue)));
}

// Builds one card per entry of the mode table on a draggable row. The carousel, the manager and
// the mode table all receive the modes in the same order, so index i means the same mode in each
// of them. The heading, coin box and buttons are created before the row, then raised above it at
// the end so that the row's drag area does not cover them.
void BuildModeSelection(Transform& root, StartManager& menu) {
    GameObject& screen = Screen(root, "GUISelectMode");
    menu.GUISelectMode = screen;
    Transform& s = screen.transform();
    Title(s, S("ModesTitle"), 90, {-150, -50});
    MarkBack(HandlerButton(s, "modeMan_back", S("ButtonBack"), pal::kBad, ui::kBottomLeft, {150, 90}, {260, 110},
                           Menu(&StartManager::modeMan_back)));
    MenuCoinBox(s, ui::kTopRight, {-200, -90});
    CoinPackButton(s, ui::kTopRight, {-90, -90});

    // The modes sit on a row that slides under the finger and settles with the nearest one centred.
    GameObject& view = ui::CreateElement(s, "Modes", ui::kCenter, {0, -20}, {0, 640});
    RectTransform& viewRect = ui::RectOf(view);
    // Anchoring from the left edge to the right makes the view as wide as the screen. A sizeDelta
    // of 0 across adds nothing to that width, while 640 sets the height.
    viewRect.anchorMin = {0, 0.5f};
    viewRect.anchorMax = {1, 0.5f};
    viewRect.sizeDelta = {0, 640};
    Image& catcher = view.AddComponent<Image>();  // takes the drags anywhere along the row
    // Fully transparent: the image is there to be hit by touches, not to be seen. Without it, a
    // drag starting in a gap between cards would have nothing to land on.
    catcher.color = Color(0, 0, 0, 0);
    GameObject& row = ui::CreateElement(view.transform(), "Row", ui::kCenter, {}, {600, 620});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.content = ui::RectOf(row);
    scroll.horizontal = true;
    scroll.vertical = false;
    // The row is 600 wide while its cards run far past that, so clamping to the content's bounds
    // would hold back the later cards. Movement is left free, and inertia is off so that scrolling
    // does not keep pushing the row while SnapCarousel settles it.
    scroll.movementType = ScrollMovement::Unrestricted;
    scroll.inertia = false;
    // A fixed marker in the middle of the view. It is a child of the view, not of the row, so it
    // stays put as the row moves and gives the carousel a point to measure cards against.
    GameObject& middle = ui::CreateElement(view.transform(), "Center", ui::kCenter, {}, {10, 10});
    SnapCarousel& carousel = view.AddComponent<SnapCarousel>();
    carousel.panel = ui::RectOf(row);
    carousel.center = ui::RectOf(middle);
    SelectModeManager& manager = row.AddComponent<SelectModeManager>();
    row.AddComponent<TotalStarCounter>();
    const std::vector<MODEINFO> table = LinkedModeInfos();
    manager.modeINFO = table;
    const float width = 520.0f;
    for (size_t i = 0; i < table.size(); ++i) {
        const MODEINFO& mode = table[i];
        // Cards are 520 wide with a gap of 60, so their centres are 580 apart: 0, 580, 1160 and so
        // on. The first card starts centred.
        const float x = static_cast<float>(i) * (width + 60.0f);
        Button& card = ui::CreateButton(row.transform(), mode.key, "", pal::kPanel, ui::kCenter, {x, 0}, {width, 600});
        // The whole card is a button so that the carousel can hold it, but no click listener is
        // added here. Full scale and a white tint keep it from looking pressed when a finger
        // starts a drag on it.
        card.pressedScale = 1.0f;
        card.pressedTint = Color::white();
        carousel.bttn.emplace_back(card);
        Transform& c = card.transform();
        ButtonMode& button = card.gameObject().AddComponent<ButtonMode>();
        // The map picture gets its own frame so that repainting can clear the frame's children
        // without touching the title, lock or buttons of the card.
        GameObject& mapFrame = ui::CreateElement(c, "imageMap", ui::kTop, {0, -30}, {width - 40, 260});
        button.imageMap = mapFrame;
        Text& title = ui::CreateLabel(c, "txtTitle", mode.title, 64, pal::kText, ui::kTop, {0, -300}, {width - 40, 80});
        title.bestFit = true;
        title.minSize = 30;
        title.outlineWidth = 4.0f;
        button.txtTitle = title;
        // The star count sits clear of its star and of the button below, and the price clear of its coin.
        Picture(c, "StarIcon", SpriteShape::Star, pal::kAccent, ui::kBottomLeft, {70, 165}, {60, 60});
        button.info = ui::CreateLabel(c, "info", "", 44, pal::kText, ui::kBottomLeft, {145, 165}, {260, 60}, TextAnchor::MiddleLeft);
        Button& open = ui::CreateButton(c, "bttnMode", S("ButtonOpenMode"), pal::kGood, ui::kBottom, {0, 60}, {width - 80, 100});
        button.bttnMode = open;
        // Handed over as a callback, so ButtonMode can have a picture painted without this file
        // passing it a finished one. It captures nothing and works on whatever frame it is given.
        button.paintMap = [](GameObject& frame, const std::string& recipe) {
            // The previous picture's pieces are destroyed first; otherwise every repaint would
            // stack another picture on top of the last.
            for (Transform* old : frame.transform().children()) Destroy(old->gameObject());
            PaintMap(frame, recipe);
        };
        // Created after the map frame and placed over it, so the lock is drawn on top of the
        // picture.
        Image& lock = Picture(c, "imgUnlock", SpriteShape::Lock, Color(0.85f, 0.88f, 1, 0.95f), ui::kTop, {0, -110}, {150, 150});
        button.imgUnlock = &lock.gameObject();
        // Has the same place and size as bttnMode. As the later sibling it covers that button
        // whenever both are active, so the two are meant to be shown in turn.
        Button& buy = ui::CreateButton(c, "bttnUnlock", "", pal::kAccent, ui::kBottom, {0, 60}, {width - 80, 100});
        button.bttnUnlock = buy;
        Picture(buy.transform(), "Coin", SpriteShape::Coin, Color(0.62f, 0.4f, 0.06f, 1), ui::kCenter, {-70, 0}, {70, 70});
        Text& price = ui::CreateLabel(buy.transform(), "txtPriceUnlock", "", 50, pal::kText, ui::kCenter, {95, 0}, {240, 80},
                                      TextAnchor::MiddleLeft);
        price.outlineWidth = 4.0f;
        button.txtPriceUnlock = price;
        button.colors[0] = pal::kText;
        button.colors[1] = Color(0.6f, 0.62f, 0.72f, 1);
        // Added in the same loop that follows the table's order. Skipping or reordering a card
        // here would shift every later entry against modeINFO.
        manager.bttnMode.emplace_back(button);
    }
    // The row takes drags across the whole screen's width; the screen's own buttons stay above it.
    for (const char* name : {"modeMan_back", "CoinBox", "showInApp", "Title"})
        if (Transform* t = s.Find(name)) t->SetAsLastSibling();
}

// The list itself comes from BuildLevelList. This adds only the Back button, after the list, so
// that it lies above it.
void BuildLevelScreen(Transform& root, StartManager& menu, FadeScript& fade) {
    GameObject& screen = Screen(root, "GUISelect");
    menu.GUISelect = screen;
    BuildLevelList(screen.transform(), fade);
    MarkBack(HandlerButton(screen.transform(), "levelMan_clickBack", S("ButtonBack"), pal::kBad, ui::kBottomRight, {-150, 90}, {260, 110},
                           Menu(&StartManager::levelMan_clickBack)));
}

// These panels are built after the main screens under the same root, so they open on top of
// whichever screen is showing. Each is stored in StartManager, where the buttons built earlier
// find it.
void BuildPanels(Transform& root, StartManager& menu) {
    GameObject& soon = Notice(root, "GUIComingSoon", S("ComingSoonTitle"), S("ComingSoonText"));
    menu.GUIComingSoon = soon;
    MarkBack(HandlerButton(CardOf(soon), "click_Back_ComingSoon", S("ButtonBack"), pal::kCool, ui::kBottom, {0, 80}, {320, 110},
                           Menu(&StartManager::click_Back_ComingSoon)));

    GameObject& exit = Notice(root, "GUIExit", S("ExitTitle"), S("ExitText"));
    menu.GUIExit = exit;
    HandlerButton(CardOf(exit), "click_Yes_Exit", S("ButtonYes"), pal::kBad, ui::kBottom, {-180, 80}, {300, 110},
                  Menu(&StartManager::click_Yes_Exit));
    // Keys and pads start on No, and back means No: quitting takes a deliberate Yes.
    Button& stay = MarkBack(HandlerButton(CardOf(exit), "click_No_Exit", S("ButtonNo"), pal::kGood, ui::kBottom, {180, 80}, {300, 110},
                                          Menu(&StartManager::click_No_Exit)));
    // Raises No above Yes, which keeps its default priority, when the panel picks the button to
    // focus first.
    stay.focusPriority = 1;

    GameObject& options = Notice(root, "GUIOptions", S("OptionsTitle"), S("OptionsText"));
    menu.GUIOptions = options;
    MarkBack(HandlerButton(CardOf(options), "click_Back_Options", S("ButtonBack"), pal::kCool, ui::kBottom, {0, 80}, {320, 110},
                           Menu(&StartManager::click_Back_Options)));
    // Receives the notice's full-screen root, not its card, so its controls are placed against the
    // whole screen and come after the card in drawing order.
    BuildOptionsScreen(options.transform());

    // The body text is empty because the shop built below fills that space.
    GameObject& boosters = Notice(root, "GUIBoosters", S("BoostersTitle"), "");
    menu.GUIBoosters = boosters;
    MarkBack(HandlerButton(CardOf(boosters), "clik_Back_Boosters", S("ButtonBack"), pal::kCool, ui::kBottom, {0, 80}, {320, 110},
                           Menu(&StartManager::clik_Back_Boosters)));
    BuildBoosterShop(boosters.transform());
}

// Both notices and the blocker sit under one stretched object that also carries the Multiplayer
// component. The component is added first because the fields filled in below belong to it.
void BuildMultiplayer(Transform& root) {
    GameObject& home = ui::CreateElement(root, "Multiplayer", ui::kCenter, {}, {0, 0});
    ui::RectOf(home).Stretch();
    Multiplayer& m = home.AddComponent<Multiplayer>();
    // Does for Multiplayer what Menu does for StartManager: it finds the instance at press time
    // and ignores the press when there is none.
    auto call = [](void (Multiplayer::*handler)()) {
        return [handler] {
            if (Multiplayer* mp = Multiplayer::Instance.get()) (mp->*handler)();
        };
    };
    GameObject& two = Notice(home.transform(), "GUIMultiplayer", S("TwoPlayersTitle"), S("TwoPlayersText"));
    m.GUIMultiplayer = two;
    HandlerButton(CardOf(two), "clickVersus", S("ButtonVersus"), pal::kGood, ui::kBottom, {-200, 80}, {340, 110},
                  call(&Multiplayer::clickVersus));
    MarkBack(HandlerButton(CardOf(two), "back_multiplayer", S("ButtonBack"), pal::kBad, ui::kBottom, {200, 80}, {300, 110},
                           call(&Multiplayer::back_multiplayer)));
    GameObject& versus = Notice(home.transform(), "GUIVersus", S("VersusTitle"), S("VersusText"));
    m.GUIVersus = versus;
    // Three buttons share a card 900 wide: centres at -300, 0 and 300 with widths of 260 reach
    // from -430 to 430, leaving gaps of 40. A wider label box or a fourth button would need a new
    // layout.
    HandlerButton(CardOf(versus), "click_classic", S("ButtonClassic"), pal::kGood, ui::kBottom, {-300, 80}, {260, 110},
                  call(&Multiplayer::click_classic));
    HandlerButton(CardOf(versus), "click_Boxer", S("ButtonBoxer"), pal::kAccent, ui::kBottom, {0, 80}, {260, 110},
                  call(&Multiplayer::click_Boxer));
    MarkBack(HandlerButton(CardOf(versus), "back_versus", S("ButtonBack"), pal::kBad, ui::kBottom, {300, 80}, {260, 110},
                           call(&Multiplayer::back_versus)));
    // Created last so that it lies over both notices. Its alpha of 0.01 makes it practically
    // invisible, and while active it takes the touches meant for the buttons beneath.
    Image& block = ui::CreateImage(home.transform(), "panelBlock", nullptr, Color(0, 0, 0, 0.01f), ui::kCenter, {}, {0, 0});
    ui::RectOf(block.gameObject()).Stretch();
    m.panelBlock = &block.gameObject();
}

}  // namespace

// May be built before the coin pack panel, as the mode screen does, because the shop is looked up
// when pressed. The object's name is one that BuildModeSelection searches for when it raises its
// controls.
void CoinPackButton(Transform& parent, Vector2 anchor, Vector2 pos) {
    Button& open = ui::CreateButton(parent, "showInApp", S("ButtonMoreCoins"), pal::kGood, anchor, pos, {90, 90});
    open.onClick.AddListener([] {
        if (InAppManager* shop = InAppManager::Instance.get()) shop->showInApp();
    });
}

void BuildRotateNotice() {
    // At 200 this canvas lies over both the menu at 0 and the fade at 100, so the notice stays
    // visible even during a fade.
    GameObject& canvas = ui::CreateCanvas("RotateNotice", 200);
    canvas.GetComponent<Canvas>()->matchWidthOrHeight = 0.0f;  // upright: scale with the narrow side
    GameObject& notice = ui::CreateElement(canvas.transform(), "txtRotateNotice", ui::kCenter, {}, {0, 0});
    ui::RectOf(notice).Stretch();
    Image& veil = notice.AddComponent<Image>();
    veil.color = Color(0.06f, 0.07f, 0.14f, 1);  // also swallows every touch while upright
    Picture(notice.transform(), "Icon", SpriteShape::Play, pal::kAccent, ui::kCenter, {0, 260}, {260, 260})
        .transform().SetLocalRotation(90.0f);
    Text& t = ui::CreateLabel(notice.transform(), "Text", S("RotateDeviceText"), 96, pal::kText, ui::kCenter, {0, -80}, {1700, 420});
    t.bestFit = true;
    t.minSize = 40;
    // The component goes on the canvas, which stays active, and not on the notice, which starts
    // hidden and is switched by it.
    canvas.AddComponent<PortraitNotice>().notice = notice;
    notice.SetActive(false);
}

// Builds a panel with a coin icon and a right-aligned number, then hands the label to
// TextCoinManager. The "0" is only the starting text. The name "CoinBox" is used by
// BuildModeSelection to lift the box above its row.
void MenuCoinBox(Transform& parent, Vector2 anchor, Vector2 pos) {
    Image& coins = ui::CreatePanel(parent, "CoinBox", pal::kPanel, anchor, pos, {330, 100});
    Image& icon = ui::CreateImage(coins.transform(), "Icon", Sprites::Get(SpriteShape::Coin), pal::kAccent, ui::kLeft, {20, 0}, {70, 70});
    icon.raycastTarget = false;
    Text& t = ui::CreateLabel(coins.transform(), "txtCoin", "0", 46, pal::kAccent, ui::kRight, {-24, 0}, {220, 70},
                              TextAnchor::MiddleRight);
    coins.gameObject().AddComponent<TextCoinManager>().txtCoin = t;
}

// Assembles the scene in dependency order: camera and tunables, then the fade, then StartManager,
// then the screens that store themselves in it. Load the menu data beforehand, since the tunables
// are copied out once here and a later load would not reach this scene.
void BuildMenuScene() {
    GameObject& camGo = GameObject::Create("Main Camera");
    Camera& cam = camGo.AddComponent<Camera>();
    cam.backgroundColor = Color(0.09f, 0.11f, 0.22f, 1);
    cam.orthographicSize = 7.0f;
    camGo.transform().SetPosition({0, 0, -10});
    MenuCameraSlide& slide = camGo.AddComponent<MenuCameraSlide>();
    slide.camera = cam;
    const MenuTunables& t = MenuData();
    slide.From = t.slideFrom;
    slide.To[0] = t.slideTo[0];
    slide.To[1] = t.slideTo[1];
    // The field is called duration but receives a step in world units per frame. With the
    // defaults, going from x 0 to 1.2 at 0.3 a frame takes about four frames, so a larger value
    // makes the slide faster, not longer.
    slide.duration = t.slideStep;
    StartManager::SetStoreLink(t.storeLink);
    WorldBackdrop();

    FadeScript& fade = BuildFadeCanvas(100);
    GameObject& canvas = ui::CreateCanvas("Menu", 0);
    Transform& root = canvas.transform();
    // Partly transparent, so the hills and their movement show through behind the screens. It is
    // the first child of the root and so lies beneath all of them.
    Image& back = ui::CreateImage(root, "Backdrop", nullptr, Color(0.1f, 0.13f, 0.27f, 0.55f), ui::kCenter, {}, {0, 0});
    ui::RectOf(back.gameObject()).Stretch();
    back.raycastTarget = false;

    GameObject& managerGo = GameObject::Create("StartManager");
    StartManager& menu = managerGo.AddComponent<StartManager>();
    // Must come before BuildOnePlayer, which dereferences this reference to pass the fade on.
    menu.fade = fade;
    // Siblings created later are drawn above earlier ones, so this order is also the stacking
    // order: main screens first, then the panels that open over them.
    BuildTitle(root, menu);
    BuildModeSelection(root, menu);
    BuildLevelScreen(root, menu, fade);
    BuildOnePlayer(root, menu);
    BuildPanels(root, menu);
    BuildMenuAudio();
    BuildMultiplayer(root);
    BuildCoinPackPanel(root);
    BuildWatchVideoPanel(root);
    // Attached to the title screen instead of the root, so it appears and disappears with that
    // screen. GUIStart is dereferenced here and was set by BuildTitle.
    BuildGiftButton(menu.GUIStart->transform(), ui::kTopLeft, {40, -30});
    BuildDailyWindow(root);
    BuildAdsPanels(root);
    BuildRotateNotice();

}

}  // namespace fs
