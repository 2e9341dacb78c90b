// The options screen: a card with the three switches on the left, the game speed and the joystick
// side on the right, and the back button on its lower edge; the joystick side opens a panel of its
// own with a picture of the fight screen. Laid out for 1920×1080 and shrunk on screens it does not
// fit. Also the music and sound objects of the menu and of the fight scenes.
#include "content/menus/options_screen.hpp"

#include <string>
#include <vector>

#include "game/menus/music_manager.hpp"
#include "game/menus/screen_fit.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/start_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/sprite.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
namespace pal = ui::palette;

const std::string& S(const char* key) { return Strings::Get(key); }

constexpr Color kRow{0.05f, 0.06f, 0.13f, 0.55f};
constexpr Color kMusicColor{1.0f, 0.42f, 0.6f, 1.0f};
constexpr Color kVibrationColor{0.62f, 0.45f, 0.98f, 1.0f};
constexpr Color kOffTrack{0.3f, 0.32f, 0.43f, 1.0f};
constexpr Color kMuted{0.7f, 0.73f, 0.85f, 1.0f};

// The column centres and the rows' size inside the card.
constexpr Vector2 kCardSize{1460, 720};
// With rows 670 wide the left column spans -690 to -20 and the right one 20 to 690. That leaves 40
// units between them and 40 to each edge of the card.
constexpr float kLeftX = -355.0f, kRightX = 355.0f;
constexpr Vector2 kRowSize{670, 140};
// The joystick row's button has this size too, so one caption limit serves both kinds of row: 335
// - 28 - 210 - 16 = 81 units right of the row's centre.
constexpr Vector2 kSwitchSize{210, 88};
constexpr float kRowInset = 28.0f;  // from a row's right end to its switch or button
// Where a row's caption must end to clear its switch or button.
constexpr float kCaptionEnd = kRowSize.x * 0.5f - kRowInset - kSwitchSize.x - 16.0f;

// A picture that takes no presses.
Image& Deco(Transform& parent, std::string name, SpriteShape shape, Color color, Vector2 pos, Vector2 size, float rotation = 0.0f) {
    // Positions count from the parent's centre, and the aspect is not preserved, so a circle can
    // be drawn as an ellipse. The icons below use this for their flattened note heads.
    Image& img = ui::CreateImage(parent, std::move(name), Sprites::Get(shape), color, ui::kCenter, pos, size);
    img.raycastTarget = false;
    if (rotation != 0.0f) img.transform().SetLocalRotation(rotation);
    return img;
}

// pos is the centre of the box, not the start of the text: left-aligned words begin at pos.x -
// box.x / 2.
Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 pos, Vector2 box,
            TextAnchor align = TextAnchor::MiddleLeft) {
    Text& t = ui::CreateLabel(parent, std::move(name), text, size, color, ui::kCenter, pos, box, align);
    t.wrap = false;
    t.bestFit = true;
    t.minSize = size / 2;
    return t;
}

// ---- the icons, drawn from plain shapes on a round badge ------------------------------------------

Transform& Badge(Transform& parent, Color color, Vector2 pos) {
    // Returns the coloured face and not the shadow, so a glyph's parts are placed from the badge's
    // centre and drawn over its shine. The shadow comes first to lie underneath, 6 units lower.
    Deco(parent, "BadgeShadow", SpriteShape::Circle, Color(0, 0, 0, 0.3f), {pos.x, pos.y - 6}, {104, 104});
    Image& face = Deco(parent, "Badge", SpriteShape::Circle, color, pos, {104, 104});
    Deco(face.transform(), "Shine", SpriteShape::Circle, Color(1, 1, 1, 0.16f), {-4, 14}, {76, 60});
    return face.transform();
}

void MusicGlyph(Transform& b) {
    const Color ink = Color::white();
    Deco(b, "HeadA", SpriteShape::Circle, ink, {-17, -20}, {30, 24}, 20);
    Deco(b, "HeadB", SpriteShape::Circle, ink, {19, -12}, {30, 24}, 20);
    Deco(b, "StemA", SpriteShape::Box, ink, {-5, 6}, {7, 52});
    Deco(b, "StemB", SpriteShape::Box, ink, {31, 14}, {7, 52});
    // The second stem stands 36 units to the right and 8 higher, a slope of about 12 degrees, so
    // the beam is turned by the same angle to meet both tops.
    Deco(b, "Beam", SpriteShape::Box, ink, {13, 36}, {44, 12}, 12);
}

void SpeakerGlyph(Transform& b) {
    const Color ink = Color::white();
    Deco(b, "Body", SpriteShape::Box, ink, {-24, 0}, {16, 26});
    // The play triangle points right, so half a turn makes it the cone that narrows toward the
    // left.
    Deco(b, "Cone", SpriteShape::Play, ink, {-10, 0}, {44, 48}, 180);
    // Capsules are laid out lengthwise, so a quarter turn stands the waves upright; the outer one
    // is longer, 42 against 24.
    Deco(b, "WaveA", SpriteShape::Capsule, ink, {16, 0}, {24, 8}, 90);
    Deco(b, "WaveB", SpriteShape::Capsule, ink, {30, 0}, {42, 8}, 90);
}

void VibrationGlyph(Transform& b) {
    const Color ink = Color::white();
    Image& phone = Deco(b, "Phone", SpriteShape::RoundedBox, ink, {0, 0}, {34, 56});
    phone.sliceScale = 0.25f;
    Deco(phone.transform(), "Screen", SpriteShape::Box, Color(0.35f, 0.25f, 0.7f, 1), {0, 2}, {24, 38});
    // side is -1 for the left marks and 1 for the right ones. Multiplying both the offset and the
    // angle by it makes the two sides mirror images.
    for (float side : {-1.0f, 1.0f}) {
        Deco(b, side < 0 ? "BuzzLeftA" : "BuzzRightA", SpriteShape::Capsule, ink, {side * 30, 7}, {18, 7}, side * -55);
        Deco(b, side < 0 ? "BuzzLeftB" : "BuzzRightB", SpriteShape::Capsule, ink, {side * 30, -7}, {18, 7}, side * 55);
    }
}

void SpeedGlyph(Transform& b) {
    Deco(b, "ArrowA", SpriteShape::Play, Color::white(), {-12, 0}, {40, 44});
    Deco(b, "ArrowB", SpriteShape::Play, Color::white(), {14, 0}, {40, 44});
}

void ArcadeStickGlyph(Transform& b) {
    const Color ink = Color::white();
    Deco(b, "Base", SpriteShape::Capsule, ink, {0, -24}, {60, 18});
    Deco(b, "Stick", SpriteShape::Box, ink, {0, -4}, {8, 38});
    Deco(b, "Ball", SpriteShape::Circle, ink, {0, 18}, {30, 30});
    Deco(b, "Button", SpriteShape::Circle, ink, {24, -12}, {14, 10});
}

// The knob is half as wide as the ring and pushed up and right by 12 % of its size, as if tilted:
// for a size of 130 that is 15.6 units each way.
void StickGlyph(Transform& parent, Vector2 pos, float size) {
    Deco(parent, "Base", SpriteShape::Ring, Color(1, 1, 1, 0.9f), pos, {size, size});
    Deco(parent, "Knob", SpriteShape::Circle, Color::white(), {pos.x + size * 0.12f, pos.y + size * 0.12f}, {size * 0.5f, size * 0.5f});
}

// ---- the rows ----------------------------------------------------------------------------------------

// A row: a badge with its icon, then the caption, which ends at `captionEnd` (row units from its
// centre), all on the line `y` of the row.
Transform& Row(Transform& card, std::string name, Vector2 pos, Vector2 size, Color badge, void (*glyph)(Transform&),
               const std::string& caption, float captionEnd, float y = 0.0f) {
    // The background takes no presses, so only the control placed on the row reacts.
    Image& row = ui::CreatePanel(card, std::move(name), kRow, ui::kCenter, pos, size);
    row.raycastTarget = false;
    Transform& t = row.transform();
    const Vector2 badgeAt{-size.x * 0.5f + 78, y};
    // The glyph function draws straight onto the badge's face, so its coordinates do not depend on
    // the row's size.
    glyph(Badge(t, badge, badgeAt));
    // 52 is half the badge's width and 24 the gap after it. For a row 670 wide the badge is
    // centred at -257 and the caption starts at -181; with an end of 81 its box is 262 wide,
    // centred at -50. captionEnd has to lie right of the start, or the width turns negative.
    const float start = badgeAt.x + 52 + 24;
    Label(t, "Caption", caption, 50, pal::kText, {(start + captionEnd) * 0.5f, y}, {captionEnd - start, 70});
    return t;
}

// The look of an on/off switch in one state: a coloured track with its word and a round knob.
GameObject& SwitchLook(Transform& button, const char* name, bool on) {
    // Both looks are built with the same size in the same place, and the caller shows one of them.
    GameObject& look = ui::CreateElement(button, name, ui::kCenter, {}, kSwitchSize);
    Transform& t = look.transform();
    Deco(t, "Track", SpriteShape::Capsule, on ? pal::kGood : kOffTrack, {}, kSwitchSize);
    Deco(t, "Shine", SpriteShape::Capsule, Color(1, 1, 1, on ? 0.2f : 0.08f), {0, 17}, {kSwitchSize.x - 40, 28});
    // The word sits on the side away from the knob: left when on, right when off.
    Label(t, "Word", S(on ? "OptionOn" : "OptionOff"), 38, on ? pal::kText : kMuted, {on ? -36.0f : 36.0f, 2}, {104, 56},
          TextAnchor::MiddleCenter);
    // Gives 105 - 45 = 60, so the knob stands at 60 when on and at -60 when off.
    const float knobX = (on ? 1.0f : -1.0f) * (kSwitchSize.x * 0.5f - 45.0f);
    Deco(t, "KnobShadow", SpriteShape::Circle, Color(0, 0, 0, 0.3f), {knobX, -5}, {74, 74});
    Deco(t, "Knob", SpriteShape::Circle, Color::white(), {knobX, 0}, {74, 74});
    return look;
}

// key is the saved preference, while caption is a key for the string table and not the text
// itself. The OptionChil sits on the row and gets the button and both looks, so it can change them
// together.
void SwitchRow(Transform& card, const char* name, const char* key, const char* caption, Vector2 pos, Color badge,
               void (*glyph)(Transform&)) {
    Transform& row = Row(card, name, pos, kRowSize, badge, glyph, S(caption), kCaptionEnd);
    GameObject& press = ui::CreateElement(row, "OnClickButton", ui::kRight, {-kRowInset, 0}, kSwitchSize);
    // The clear image gives the button an area to be pressed, since all the pictures of the two
    // looks ignore presses.
    press.AddComponent<Image>().color = Color::clear();
    Button& button = press.AddComponent<Button>();
    button.pressedScale = 0.92f;
    OptionChil& option = row.gameObject().AddComponent<OptionChil>();
    option.key = key;
    option.bttn.emplace_back(button);
    // Only the value 1 counts as on; any other stored number shows the off look.
    const bool on = Preferences::GetInt(key) == 1;  // the look until the option starts
    option.go_On = SwitchLook(press.transform(), "go_On", true);
    option.go_Off = SwitchLook(press.transform(), "go_Off", false);
    // One flag sets both, so exactly one look is visible.
    option.go_On->SetActive(on);
    option.go_Off->SetActive(!on);
}

void SpeedPanel(Transform& card) {
    // Uses the tall form of a row. Centred at 85 with a height of 310 it spans 240 down to -70,
    // the same as the first two switch rows beside it. The last argument lifts badge and caption
    // to the upper part, leaving room for the slider, and the caption ends at 110, short of the
    // read-out that starts at 130.
    Transform& panel = Row(card, "Speed", {kRightX, 85}, {kRowSize.x, 310}, pal::kGood, SpeedGlyph, S("OptionSpeed"), 110, 85);
    Text& info = Label(panel, "txtInfo", "", 62, pal::kAccent, {215, 85}, {170, 80}, TextAnchor::MiddleRight);
    const float v = Preferences::GetFloat(PrefKeys::SpeedVelocity, 0.0f);
    // The saved speed is passed in before any listener is attached, so setting the slider up does
    // not call onChangeValue.
    Slider& slider = ui::CreateSlider(panel, "slider", ui::kCenter, {0, -25}, {kRowSize.x - 90, 80}, 0.2f, 2.0f, v);
    ui::RectOf(slider.gameObject()).pivot = ui::kCenter;
    Label(panel, "Slow", S("OptionSpeedSlow"), 30, kMuted, {-215, -100}, {160, 44});
    Label(panel, "Fast", S("OptionSpeedFast"), 30, kMuted, {215, -100}, {160, 44}, TextAnchor::MiddleRight);
    SpeedSlider& speed = panel.gameObject().AddComponent<SpeedSlider>();
    speed.slider = slider;
    speed.txtInfo = info;
    Ref<SpeedSlider> ref(speed);
    // The value in the event is not used: the component was given the slider above and is called
    // without arguments.
    slider.onValueChanged.AddListener([ref](float) {
        if (ref) ref->onChangeValue();
    });
}

// A small picture of the fight screen with the joystick on one side and the punch button on the other.
GameObject& JoystickLayout(Transform& screen, const char* name, bool joystickLeft) {
    GameObject& layout = ui::CreateElement(screen, name, ui::kCenter, {}, {520, 260});
    Transform& t = layout.transform();
    // One sign places everything that differs: with the joystick on the left, the stick lies at
    // -170 and the punch button at 180; with it on the right both change sides.
    const float side = joystickLeft ? -1.0f : 1.0f;
    Deco(t, "Zone", SpriteShape::Circle, Color(1, 1, 1, 0.08f), {side * 170, -40}, {190, 190});
    StickGlyph(t, {side * 170, -40}, 130);
    Image& punch = Deco(t, "Punch", SpriteShape::Circle, Color(pal::kBad.r, pal::kBad.g, pal::kBad.b, 0.85f), {-side * 180, -60}, {96, 96});
    Deco(punch.transform(), "Burst", SpriteShape::Star, Color(1, 1, 1, 0.9f), {0, 0}, {52, 52});
    Deco(t, "Pause", SpriteShape::Pause, Color(1, 1, 1, 0.7f), {0, 95}, {44, 44});
    // Two stick figures squaring up in the middle.
    for (float who : {-1.0f, 1.0f}) {
        const float x = who * 40;
        const Color c = who < 0 ? pal::kCool : pal::kBad;
        Deco(t, "Head", SpriteShape::Circle, c, {x, 2}, {34, 34});
        Deco(t, "Body", SpriteShape::Capsule, c, {x, -38}, {50, 12}, 90);
        // The arm is shifted toward the middle and tilted by the figure's sign, so the two reach
        // for each other: the left figure's arm is centred at -24, the right one's at 24.
        Deco(t, "Arm", SpriteShape::Capsule, c, {x - who * 16, -28}, {36, 10}, who * 20);
        // The legs lean 25 degrees to either side of upright, 65 and 115, which spreads the feet
        // apart.
        Deco(t, "LegA", SpriteShape::Capsule, c, {x - 8, -78}, {40, 10}, 65);
        Deco(t, "LegB", SpriteShape::Capsule, c, {x + 8, -78}, {40, 10}, 115);
    }
    return layout;
}

// Builds the panel directly under the screen and not inside the card, so that it can cover
// everything. The OptionManager it fills sits on the joystick row, outside the panel, and so stays
// active while the panel is hidden.
void JoystickPanel(Transform& screen, OptionManager& manager) {
    GameObject& panel = ui::CreateElement(screen, "GUI_OPJoy", ui::kCenter, {}, {0, 0});
    ui::RectOf(panel).Stretch();
    Image& veil = panel.AddComponent<Image>();  // also keeps presses off the options behind
    veil.color = Color(0, 0, 0, 0.55f);
    Transform& block = ui::CreateElement(panel.transform(), "Content", ui::kCenter, {}, {1060, 700}).transform();
    // Needs its own fitting, because the panel lies outside OptionsContent and does not shrink
    // with it. The veil stays on the unfitted parent and keeps covering the full screen.
    ShrinkToFit& fit = block.gameObject().AddComponent<ShrinkToFit>();
    fit.design = {1060, 700};
    fit.margin = {40, 40};
    Deco(block, "CardShadow", SpriteShape::RoundedBox, Color(0, 0, 0, 0.4f), {0, -12}, {1000, 640}).sliceScale = 0.6f;
    Image& card = ui::CreatePanel(block, "Card", Color(0.15f, 0.17f, 0.28f, 1), ui::kCenter, {0, 0}, {1000, 640});
    Transform& c = card.transform();
    Label(c, "Title", S("JoystickSideCaption"), 64, pal::kAccent, {0, 250}, {900, 90}, TextAnchor::MiddleCenter);
    Image& phone = ui::CreatePanel(c, "Phone", pal::kInk, ui::kCenter, {0, 30}, {620, 320});
    phone.raycastTarget = false;
    Image& screenImg = ui::CreatePanel(phone.transform(), "Screen", Color(0.2f, 0.3f, 0.52f, 1), ui::kCenter, {}, {580, 280});
    screenImg.raycastTarget = false;
    Deco(screenImg.transform(), "Floor", SpriteShape::Box, Color(0.23f, 0.2f, 0.3f, 1), {0, -118}, {572, 40});
    // Both pictures occupy the same place on the small screen, and only one is shown at a time.
    manager.JoyLeft = JoystickLayout(screenImg.transform(), "JoyLeft", true);
    manager.JoyRight = JoystickLayout(screenImg.transform(), "JoyRight", false);
    Ref<OptionManager> ref(manager);
    // Makes a listener from a handler. The inner lambda copies the Ref and the handler, so it
    // stays valid after this function has returned, and it does nothing once the manager is gone.
    auto call = [ref](void (OptionManager::*handler)()) {
        return [ref, handler] {
            if (ref) (ref.get()->*handler)();
        };
    };
    // Each button is named for the side the joystick leaves.
    Button& toLeft = ui::CreateButton(c, "clickActiveRight", S("JoystickLeft"), pal::kGood, ui::kCenter, {-150, -225}, {460, 110});
    toLeft.onClick.AddListener(call(&OptionManager::clickActiveRight));
    // Shares its position and size with the button above, which works because only one of the two
    // is active.
    Button& toRight = ui::CreateButton(c, "clickActiveLeft", S("JoystickRight"), pal::kGood, ui::kCenter, {-150, -225}, {460, 110});
    toRight.onClick.AddListener(call(&OptionManager::clickActiveLeft));
    manager.btnLeft = toLeft.gameObject();
    manager.btnRight = toRight.gameObject();
    Button& done = ui::CreateButton(c, "clickBack", S("ButtonDone"), pal::kCool, ui::kCenter, {250, -225}, {280, 110});
    done.onClick.AddListener(call(&OptionManager::clickBack));
    done.backButton = true;  // Escape, the back key and a pad's B close the joystick panel
    // Here any value other than 0 means left, unlike the switches, which test for 1.
    const bool left = Preferences::GetInt(PrefKeys::JoystickLeft) != 0;  // the look until the manager starts
    manager.JoyLeft->SetActive(left);
    manager.JoyRight->SetActive(!left);
    // The button on offer is the one for the other side: with the joystick on the left, only the
    // button that moves it right is shown.
    manager.btnRight->SetActive(left);
    manager.btnLeft->SetActive(!left);
    manager.GUI_OPJoy = panel;
    // Hidden last, after the manager has received every reference it needs to show the panel and
    // change its parts.
    panel.SetActive(false);
}

void JoystickRow(Transform& card, Transform& screen) {
    Transform& row = Row(card, "Joystick", {kRightX, -170}, kRowSize, pal::kAccent, ArcadeStickGlyph, S("OptionJoystick"), kCaptionEnd);
    // Added before the panel is built, because JoystickPanel writes its parts into this manager
    // and connects its buttons to it.
    OptionManager& manager = row.gameObject().AddComponent<OptionManager>();
    Button& open = ui::CreateButton(row, "clickOpJoy", S("ButtonChange"), pal::kCool, ui::kRight, {-kRowInset, 0}, kSwitchSize);
    Ref<OptionManager> ref(manager);
    open.onClick.AddListener([ref] {
        if (ref) ref->clickOpJoy();
    });
    JoystickPanel(screen, manager);
}
}  // namespace

void BuildOptionsScreen(Transform& screen) {
    // The menu's placeholder notice gives way to the real screen.
    if (Transform* placeholder = screen.Find("Card")) placeholder->gameObject().SetActive(false);

    // Larger than the card because parts stick out of it: the ribbon reaches 422 up and the back
    // button 420 down, both within this block's half height of 435. Moving either further out
    // would need a larger block and the same fit.design.
    Transform& block = ui::CreateElement(screen, "OptionsContent", ui::kCenter, {}, {1540, 870}).transform();
    ShrinkToFit& fit = block.gameObject().AddComponent<ShrinkToFit>();
    fit.design = {1540, 870};
    fit.margin = {30, 40};

    Deco(block, "CardShadow", SpriteShape::RoundedBox, Color(0, 0, 0, 0.35f), {0, -12}, kCardSize).sliceScale = 0.6f;
    // Opaque: the title screen stays up behind the options.
    Image& cardImg = ui::CreatePanel(block, "SettingsCard", pal::kPanel.WithAlpha(1.0f), ui::kCenter, {}, kCardSize);
    Transform& card = cardImg.transform();
    // Slightly smaller than the card and 4 units higher, so it shows as a faint light layer inside
    // the edges.
    Deco(card, "Rim", SpriteShape::RoundedBox, Color(1, 1, 1, 0.05f), {0, 4}, {kCardSize.x - 16, kCardSize.y - 20}).sliceScale = 0.6f;

    // The ribbon with the title, across the card's top edge.
    Deco(card, "RibbonShadow", SpriteShape::Panel, Color(0, 0, 0, 0.35f), {0, 350}, {640, 124});
    // Lies 10 units above its shadow, which has to be created first to stay underneath.
    Deco(card, "Ribbon", SpriteShape::Panel, pal::kAccent, {0, 360}, {640, 124});
    Text& title = Label(card, "Title", S("OptionsTitle"), 76, pal::kText, {0, 364}, {580, 110}, TextAnchor::MiddleCenter);
    title.outlineColor = ui::Shade(pal::kAccent, -0.6f);

    // The same word serves as the object's name and as the caption's string key. The three rows
    // are 170 apart and 140 high, which leaves 30 units between them.
    SwitchRow(card, "OptionMusic", PrefKeys::Music, "OptionMusic", {kLeftX, 170}, kMusicColor, MusicGlyph);
    SwitchRow(card, "OptionSound", PrefKeys::Sound, "OptionSound", {kLeftX, 0}, pal::kCool, SpeakerGlyph);
    SwitchRow(card, "OptionVibration", PrefKeys::Vibration, "OptionVibration", {kLeftX, -170}, kVibrationColor, VibrationGlyph);
    SpeedPanel(card);
    // Also adds the joystick panel to the screen, beside the card's block and not within it.
    JoystickRow(card, screen);

    Button& back = ui::CreateButton(card, "click_Back_Options", S("ButtonBack"), pal::kCool, ui::kCenter, {0, -360}, {380, 120});
    // The StartManager is looked up at each press, not while building, so it may be created after
    // this screen; with none present the press does nothing.
    back.onClick.AddListener([] {
        if (StartManager* m = StartManager::Instance.get()) m->click_Back_Options();
    });
    back.backButton = true;
    // The joystick panel covers the card.
    if (Transform* panel = screen.Find("GUI_OPJoy")) panel->SetAsLastSibling();
}

namespace {
// Creates one root with the music source, the countdown tick and the MusicManager that uses both.
// The menu and the fight differ in their tracks and in how the caller adds the MusicAndSoundMan,
// which is left out here because it has to come last.
GameObject& AudioRoot(const std::vector<std::string_view>& tracks) {
    RegisterMusicReadouts();
    RegisterSettingsReadouts();
    GameObject& root = GameObject::Create("MusicAndSound");
    GameObject& music = GameObject::Create("MusicBG", &root.transform());
    music.SetTag(MusicTag);
    // Gets no clip here, unlike the tick below: the tracks are handed to the manager in clipsBG.
    AudioSource& bg = music.AddComponent<AudioSource>();
    bg.volume = 0.6f;
    bg.loop = true;
    GameObject& tick = GameObject::Create("CountTick", &root.transform());
    AudioSource& tickSource = tick.AddComponent<AudioSource>();
    tickSource.clip = AudioClip::Named("tick");
    MusicManager& manager = root.AddComponent<MusicManager>();
    // A name for which AudioClip::Named finds no clip is skipped without a message, so clipsBG can
    // be shorter than the list of names, or even empty.
    for (std::string_view name : tracks)
        if (const AudioClip* clip = AudioClip::Named(name)) manager.clipsBG.push_back(clip);
    manager.admusicBG = bg;
    manager.adCountTime = tickSource;
    return root;
}
}  // namespace

void BuildMenuAudio() {
    GameObject& root = AudioRoot({"music_menu"});
    // Last, so that it finds the sources above when it is enabled.
    root.AddComponent<MusicAndSoundMan>();
}

void BuildFightAudio() {
    GameObject& root = AudioRoot({"music_fight", "music_fight_2"});
    // Added last for the same reason as in the menu. Only the fight sets applyOnStart; the menu
    // leaves it at its default.
    root.AddComponent<MusicAndSoundMan>().applyOnStart = true;
}

}  // namespace fs
