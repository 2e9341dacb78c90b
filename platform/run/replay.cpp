/*
 * Records a fight as a starting snapshot plus a byte stream of inputs and frame clock readings,
 * saves it, and plays it back by feeding the same values to the game. Recording starts
 * provisionally in Begin, is confirmed in OnSceneLoaded, grows through Heard and MarkFrame, and
 * ends in Finish, which encodes, writes and prunes. In the other direction DecodeReplay checks the
 * bytes, ReplayTape::Decode turns the stream into frames with ranges of events, and ReplayPlayback
 * hands these out frame by frame. The constructor used decides whether a ReplaySystem records or
 * plays back; its hooks tell the two apart by playback_.
 */
#include "platform/run/replay.hpp"

#include <box2d/box2d.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/device_time.hpp"
#include "platform/core/fight_recording.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/text_file.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/render_system.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

#ifndef FLAILSTICK_VERSION
// Used when the build passes no version. ReplayFits compares the text exactly, so builds that fall
// back to it count as the same version.
#define FLAILSTICK_VERSION "0"
#endif

namespace fs {

namespace stdfs = std::filesystem;

const char* GameVersion() { return FLAILSTICK_VERSION; }

namespace {

constexpr char kMagic[8] = {'F', 'L', 'S', 'T', 'R', 'P', 'L', 'Y'};
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kMaxString = 4096;
constexpr std::uint32_t kMaxPrefs = 100000;
// The frame count comes from the file and sizes a reserve in ReplayTape::Decode, so it is capped
// first. At 60 frames a second this is about 92 hours.
constexpr std::uint32_t kMaxFrames = 20'000'000;
// Two MiB reserved once for the recorded stream. A frame costs one byte when its clock reading is
// predicted and nine when it is explicit, so a long fight fits before the vector must grow in the
// middle of play.
constexpr std::size_t kStreamReserve = 2u << 20;

// The first byte of each record in the stream. The values are stored in files, so changing one
// changes the format. Input records come before the frame code that closes their frame.
enum Code : std::uint8_t {
    kFramePredicted = 0x01,
    kFrameExplicit = 0x02,
    kPointer = 0x10,
    kKey = 0x11,
    kScroll = 0x12,
    kMouse = 0x13,
    kOverride = 0x14,
    kClear = 0x15,
    kClearAll = 0x16,
    kPad = 0x17,
    kAppPause = 0x18,
    kBot = 0x19,
    kPadButton = 0x1A,
    kName = 0x20,
};

// The 64-bit FNV-1a hash. Passing an earlier result as h continues it, so hashing two pieces in
// turn gives the same value as hashing them joined; with n = 0 it returns h unchanged, which is
// how callers get the start value from a null pointer.
std::uint64_t Fnv(const std::uint8_t* p, std::size_t n, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Appends the value's bytes as they lie in memory, so T must be trivially copyable and the byte
// order is the machine's own. The width is that of T: callers name T where the stored width must
// differ from the variable's, and Reader::Get must ask for the same type.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}
// A four-byte length and then the characters without a terminator: "win" takes seven bytes.
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads with bounds: the first thing missing or out of range stops the reader with its reason.
class Reader {
public:
    // Keeps just the pointer, so the buffer must outlive the reader.
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    // After the first failure it returns T{} and moves no further, so a caller can read a whole
    // run of fields and test ok() once at the end. at_ never passes n_, so the subtraction in the
    // bounds test cannot wrap.
    template <typename T>
    T Get() {
        T v{};
        if (!ok_) return v;
        if (n_ - at_ < sizeof(T)) return Fail<T>("it ends early (truncated)");
        std::memcpy(&v, p_ + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    // The length is tested against max and against the bytes left before the string is built, so a
    // damaged length cannot cause a huge allocation.
    std::string String(std::size_t max = kMaxString) {
        const auto n = Get<std::uint32_t>();
        if (!ok_) return {};
        if (n > max) return Fail<std::string>("a text field is longer than any the game writes");
        if (n_ - at_ < n) return Fail<std::string>("it ends early (truncated)");
        std::string s(reinterpret_cast<const char*>(p_ + at_), n);
        at_ += n;
        return s;
    }
    // Refuses NaN and the infinities, which would otherwise spread through the time or input
    // state. The bad value is still returned, so nothing read here may be used before ok() has
    // been tested.
    float Finite() {
        const float v = Get<float>();
        if (ok_ && !std::isfinite(v)) Fail<float>("a number in it is not finite");
        return v;
    }
    double FiniteD() {
        const double v = Get<double>();
        if (ok_ && !std::isfinite(v)) Fail<double>("a number in it is not finite");
        return v;
    }
    // Keeps the first reason only, since later failures follow from it. T is there so that a
    // reader method can return the failure in one statement; callers that ignore the result pass
    // int. The offset counts from the start of the reader's own buffer, not of the file.
    template <typename T>
    T Fail(std::string why) {
        if (ok_) {
            ok_ = false;
            why_ = std::move(why) + " at byte " + std::to_string(at_);
        }
        return T{};
    }
    bool ok() const { return ok_; }
    // A failed reader stops advancing and may never get here, so loops must test ok() as well or
    // they would not end.
    bool done() const { return at_ == n_; }
    std::size_t at() const { return at_; }
    const std::string& why() const { return why_; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
    bool ok_ = true;
    std::string why_;
};

// Takes Canceled as the highest phase value. The raw byte is tested because casting an
// out-of-range number to the enum would give a phase no code handles.
bool ValidPhase(std::uint8_t p) { return p <= static_cast<std::uint8_t>(TouchPhase::Canceled); }

}  // namespace

// ---- the file -----------------------------------------------------------------------------------

void EncodeReplay(const ReplayData& d, std::vector<std::uint8_t>& out) {
    // The head, with the body's length filled in once the body is written behind it.
    out.assign(kMagic, kMagic + sizeof(kMagic));
    Put(out, kReplayFormat);
    // Remembered as an offset, not a pointer: appending the body can move the vector's storage.
    const std::size_t lengthAt = out.size();
    Put<std::uint64_t>(out, 0);
    const std::size_t bodyAt = out.size();
    // Another name for out, so the body is appended straight behind the head and no second buffer
    // is copied.
    std::vector<std::uint8_t>& body = out;
    // Fields carry no tags: from here on their order and widths are the format, and DecodeReplay
    // must read them in exactly this order. A change to either side needs the same change in the
    // other and a new kReplayFormat.
    PutString(body, d.gameVersion);
    Put(body, d.contentId);
    PutString(body, d.scene);
    Put(body, d.width);
    Put(body, d.height);
    Put<std::uint8_t>(body, d.bot ? 1 : 0);
    Put(body, d.randomState);
    Put(body, d.randomSeed);
    const TimeState& t = d.time;
    // Nine floats in the order of the pointer list in DecodeReplay. A swapped pair would pass the
    // checks there, since any finite float is accepted.
    for (float f : {t.timeScale, t.fixedDeltaTime, t.maximumDeltaTime, t.deltaTime, t.unscaledDeltaTime, t.time, t.unscaledTime,
                    t.realtimeSinceStartup, t.fixedTime})
        Put(body, f);
    Put(body, t.frameCount);
    for (double v : {t.timeAsDouble, t.unscaledTimeAsDouble, t.startTime, t.lastTime, t.fixedAccumulator}) Put(body, v);
    const InputSnapshot& in = d.input;
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(in.keysHeld.size()));
    for (int k : in.keysHeld) Put<std::uint16_t>(body, static_cast<std::uint16_t>(k));
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(in.touches.size()));
    for (const Touch& touch : in.touches) {
        Put<std::int32_t>(body, touch.fingerId);
        Put(body, touch.position.x);
        Put(body, touch.position.y);
        Put(body, touch.deltaPosition.x);
        Put(body, touch.deltaPosition.y);
        Put<std::uint8_t>(body, static_cast<std::uint8_t>(touch.phase));
    }
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(in.axes.size()));
    for (const auto& a : in.axes) {
        PutString(body, a.name);
        Put(body, a.published);
        // Written even when hasOverride is false, so that what follows an axis name has a fixed
        // size of nine bytes.
        Put(body, a.override);
        Put<std::uint8_t>(body, a.hasOverride ? 1 : 0);
    }
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(in.pads.size()));
    for (float v : in.pads) Put(body, v);
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(in.padButtonsHeld.size()));
    for (int b : in.padButtonsHeld) Put<std::uint16_t>(body, static_cast<std::uint16_t>(b));
    Put(body, in.mouse.x);
    Put(body, in.mouse.y);
    Put<std::uint8_t>(body, in.mouseHeld ? 1 : 0);
    Put<std::uint8_t>(body, in.keyboardSeen ? 1 : 0);
    Put<std::int8_t>(body, in.keyboardSet);
    PutString(body, in.keyLayout);
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(d.prefs.size()));
    for (const ReplayPref& p : d.prefs) {
        PutString(body, p.key);
        Put<std::uint8_t>(body, static_cast<std::uint8_t>(p.type));
        // Only the member that the type selects is stored: 1 an integer, 2 a float, 3 a string.
        // The type byte goes first because the decoder needs it to know what follows.
        if (p.type == 1) Put(body, p.i);
        else if (p.type == 2) Put(body, p.f);
        else PutString(body, p.s);
    }
    Put(body, d.recordedAt);
    Put(body, d.frameCount);
    PutString(body, d.outcome);
    Put(body, d.digest);
    Put<std::uint32_t>(body, static_cast<std::uint32_t>(d.stream.size()));
    body.insert(body.end(), d.stream.begin(), d.stream.end());

    // Taken before the checksum is appended, so it counts the body alone. The whole file is 20
    // bytes of head, this many bytes of body and 8 bytes of checksum.
    const std::uint64_t length = out.size() - bodyAt;
    std::memcpy(out.data() + lengthAt, &length, sizeof length);
    // Covers the body but not the head, whose fields DecodeReplay tests directly.
    Put(out, Fnv(out.data() + bodyAt, length));
}

// For single use. The 4096 is only a first guess at the size of everything but the stream; the
// vector grows if the preferences need more. Finish calls the other form, with a buffer reserved
// beforehand.
std::vector<std::uint8_t> EncodeReplay(const ReplayData& d) {
    std::vector<std::uint8_t> out;
    out.reserve(d.stream.size() + 4096);
    EncodeReplay(d, out);
    return out;
}

// Checks run from the outside in: magic, format, length, checksum, fields, then the stream itself.
// On false, d may be partly filled and must not be used. The error texts have no subject because
// ReadReplayFile puts the path before them. A caller that wants the tape passes decoded and is
// spared a second decoding.
bool DecodeReplay(const std::vector<std::uint8_t>& bytes, ReplayData& d, std::string& error, ReplayTape* decoded) {
    // The magic, a four-byte format and an eight-byte body length: 8 + 4 + 8 = 20.
    constexpr std::size_t kHead = sizeof(kMagic) + 4 + 8;
    if (bytes.size() < kHead || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "is not a replay of this game";
        return false;
    }
    Reader head(bytes.data() + sizeof(kMagic), 12);
    const auto format = head.Get<std::uint32_t>();
    const auto size = head.Get<std::uint64_t>();
    // A higher format is told apart from other unknown ones so that the player learns the file is
    // newer, not broken.
    if (format > kReplayFormat) {
        error = "was made by a newer version of the game (replay format " + std::to_string(format) + ")";
        return false;
    }
    if (format != kReplayFormat) {
        error = "has an unknown replay format " + std::to_string(format);
        return false;
    }
    // Both tests are needed because the subtraction is unsigned. For a file of exactly 20 bytes,
    // 20 - 20 - 8 wraps to 2^64 - 8, and a length field holding that number would pass the first
    // test; the second demands at least 28 bytes before the checksum is read.
    if (size != bytes.size() - kHead - 8 || bytes.size() < kHead + 8) {
        error = "is truncated or has bytes added (its length does not match)";
        return false;
    }
    const std::uint8_t* body = bytes.data() + kHead;
    std::uint64_t stored = 0;
    std::memcpy(&stored, body + size, 8);
    if (Fnv(body, size) != stored) {
        error = "is damaged (its checksum does not match)";
        return false;
    }
    Reader r(body, size);
    // The vectors below are filled with push_back, so anything left from an earlier use of d must
    // go first.
    d = {};
    d.gameVersion = r.String();
    d.contentId = r.Get<std::uint64_t>();
    d.scene = r.String();
    d.width = r.Get<std::int32_t>();
    d.height = r.Get<std::int32_t>();
    d.bot = r.Get<std::uint8_t>() != 0;
    d.randomState = r.Get<std::uint64_t>();
    d.randomSeed = r.Get<std::uint64_t>();
    TimeState& t = d.time;
    for (float* f : {&t.timeScale, &t.fixedDeltaTime, &t.maximumDeltaTime, &t.deltaTime, &t.unscaledDeltaTime, &t.time, &t.unscaledTime,
                     &t.realtimeSinceStartup, &t.fixedTime})
        *f = r.Finite();
    t.frameCount = r.Get<std::int64_t>();
    for (double* v : {&t.timeAsDouble, &t.unscaledTimeAsDouble, &t.startTime, &t.lastTime, &t.fixedAccumulator}) *v = r.FiniteD();
    InputSnapshot& in = d.input;
    const auto keys = r.Get<std::uint32_t>();
    // Each count is tested against a limit before its loop, and each loop also tests ok(), so a
    // false count neither allocates much nor keeps the loop running on zeros.
    if (keys > SDL_NUM_SCANCODES) r.Fail<int>("it holds more keys than a keyboard has");
    for (std::uint32_t i = 0; r.ok() && i < keys; ++i) {
        const auto k = r.Get<std::uint16_t>();
        if (k >= SDL_NUM_SCANCODES) r.Fail<int>("a held key is out of range");
        in.keysHeld.push_back(k);
    }
    const auto touches = r.Get<std::uint32_t>();
    if (touches > 64) r.Fail<int>("it holds more touches than a screen takes");
    for (std::uint32_t i = 0; r.ok() && i < touches; ++i) {
        Touch touch;
        touch.fingerId = r.Get<std::int32_t>();
        // The braces matter: a braced list is evaluated from left to right, so x is read before y.
        // Two reads as ordinary function arguments would have no fixed order.
        touch.position = {r.Finite(), r.Finite()};
        touch.deltaPosition = {r.Finite(), r.Finite()};
        const auto phase = r.Get<std::uint8_t>();
        if (!ValidPhase(phase)) r.Fail<int>("a touch has an unknown phase");
        touch.phase = static_cast<TouchPhase>(phase);
        in.touches.push_back(touch);
    }
    const auto axes = r.Get<std::uint32_t>();
    if (axes > 256) r.Fail<int>("it holds more axes than the game has");
    for (std::uint32_t i = 0; r.ok() && i < axes; ++i) {
        InputSnapshot::AxisValue a;
        a.name = r.String(64);
        a.published = r.Finite();
        a.override = r.Finite();
        a.hasOverride = r.Get<std::uint8_t>() != 0;
        in.axes.push_back(std::move(a));
    }
    const auto pads = r.Get<std::uint32_t>();
    if (pads > 4096) r.Fail<int>("it holds more gamepad bindings than the game has");
    for (std::uint32_t i = 0; r.ok() && i < pads; ++i) in.pads.push_back(r.Finite());
    const auto buttons = r.Get<std::uint32_t>();
    if (buttons > 4096) r.Fail<int>("it holds more gamepad buttons than pads have");
    for (std::uint32_t i = 0; r.ok() && i < buttons; ++i) in.padButtonsHeld.push_back(r.Get<std::uint16_t>());
    in.mouse = {r.Finite(), r.Finite()};
    in.mouseHeld = r.Get<std::uint8_t>() != 0;
    in.keyboardSeen = r.Get<std::uint8_t>() != 0;
    in.keyboardSet = r.Get<std::int8_t>();
    in.keyLayout = r.String(64);
    const auto prefs = r.Get<std::uint32_t>();
    if (prefs > kMaxPrefs) r.Fail<int>("it holds more preferences than the game keeps");
    for (std::uint32_t i = 0; r.ok() && i < prefs; ++i) {
        ReplayPref p;
        p.key = r.String();
        p.type = r.Get<std::uint8_t>();
        // The type decides what is read next, so an unknown one ends the decoding: its length
        // cannot be known. Text values may be up to 1 MiB, well above the default limit for
        // strings.
        if (p.type == 1) p.i = r.Get<std::int32_t>();
        else if (p.type == 2) p.f = r.Finite();
        else if (p.type == 3) p.s = r.String(1u << 20);
        else r.Fail<int>("a saved preference has an unknown type");
        d.prefs.push_back(std::move(p));
    }
    d.recordedAt = r.Get<std::int64_t>();
    d.frameCount = r.Get<std::uint32_t>();
    // Must come before ReplayTape::Decode, which reserves room for this many frames.
    if (d.frameCount > kMaxFrames) r.Fail<int>("it claims more frames than a fight can have");
    d.outcome = r.String(64);
    d.digest = r.Get<std::uint64_t>();
    const auto streamSize = r.Get<std::uint32_t>();
    // The stream is the last field, so its size has to equal what is left of the body. This
    // catches a length that would cut frames off or leave bytes unread.
    if (r.ok() && streamSize != size - r.at()) r.Fail<int>("its recorded frames do not fill the rest of the file");
    if (r.ok()) d.stream.assign(body + r.at(), body + size);
    // The one place where field errors are reported: the reads above may have stopped at any
    // point, and the reader kept the first reason.
    if (!r.ok()) {
        error = "is damaged: " + r.why();
        return false;
    }
    if (d.width < 1 || d.height < 1 || d.width > 16384 || d.height > 16384 || d.scene.empty()) {
        error = "is damaged: its screen size or scene is not one a fight can have";
        return false;
    }
    // The stream is decoded even when the caller wants no tape, so that success means the recorded
    // frames are readable too.
    ReplayTape local;
    if (!(decoded ? *decoded : local).Decode(d.stream, d.frameCount, error)) {
        error = "is damaged: " + error;
        return false;
    }
    return true;
}

// Splits the flat stream into events and frames, where a frame holds its clock reading and a
// half-open range of event indexes. The records key, frame, frame, pointer, frame give the ranges
// 0 to 1, 1 to 1 and 1 to 2: the middle frame had no input.
bool ReplayTape::Decode(const std::vector<std::uint8_t>& stream, std::uint32_t frameCount, std::string& error) {
    frames.clear();
    events.clear();
    names.clear();
    frames.reserve(frameCount);
    // An index is one byte and a name is accepted only at the next free index, so there can be at
    // most 256 names.
    names.reserve(256);  // events keep views into these names: never reallocated
    Reader r(stream.data(), stream.size());
    double prevNow = 0.0, prevDelta = 0.0;
    bool havePrev = false;
    // Index of the first event of the frame still being collected; each frame code closes the
    // range and moves it on.
    std::uint32_t first = 0;
    auto inFrameFlag = [&](InputEvent& e) {
        const auto f = r.Get<std::uint8_t>();
        if (f > 1) r.Fail<int>("an input has a flag out of range");
        e.flag = f != 0;
    };
    auto axisName = [&](InputEvent& e) {
        const auto i = r.Get<std::uint8_t>();
        // A name must be defined earlier in the stream than its first use, which Heard ensures by
        // writing the kName record first.
        if (i >= names.size()) r.Fail<int>("an input names an axis it never defined");
        else e.axis = names[i];
    };
    while (r.ok() && !r.done()) {
        const auto code = r.Get<std::uint8_t>();
        InputEvent e;
        switch (code) {
            case kFramePredicted:
            // A predicted frame stores no reading: it repeats the addition that MarkFrame tested
            // for equality, so the result is the same double bit for bit. The first frame has
            // nothing to predict from and must be explicit.
            case kFrameExplicit: {
                double now = 0.0;
                if (code == kFrameExplicit) now = r.FiniteD();
                else if (!havePrev) r.Fail<int>("its first frame has no clock reading");
                else now = prevNow + prevDelta;
                // Worked out again from the rounded readings even after a predicted frame, just as
                // MarkFrame does. Keeping the old step instead could differ in the last bit, and
                // later predictions would drift from the recording.
                if (havePrev) prevDelta = now - prevNow;
                prevNow = now;
                havePrev = true;
                frames.push_back({now, first, static_cast<std::uint32_t>(events.size())});
                first = static_cast<std::uint32_t>(events.size());
                // Frame and name records add no event, so they skip the push after the switch.
                continue;
            }
            case kPointer: {
                e.kind = InputEvent::Pointer;
                e.id = r.Get<std::int32_t>();
                const auto phase = r.Get<std::uint8_t>();
                if (!ValidPhase(phase)) r.Fail<int>("a pointer input has an unknown phase");
                e.phase = static_cast<TouchPhase>(phase);
                e.position = {r.Finite(), r.Finite()};
                break;
            }
            case kKey: {
                e.kind = InputEvent::Key;
                e.id = r.Get<std::uint16_t>();
                if (e.id >= SDL_NUM_SCANCODES) r.Fail<int>("a key input is out of range");
                // Heard packs two facts into one byte: bit 1 is the event's flag and bit 2 says
                // that position.x was not zero. A value of 3 gives flag true and x = 1.
                const auto bits = r.Get<std::uint8_t>();
                if (bits > 3) r.Fail<int>("a key input has flags out of range");
                e.flag = (bits & 1) != 0;
                e.position = {(bits & 2) ? 1.0f : 0.0f, 0};
                break;
            }
            case kScroll:
            case kMouse:
                e.kind = code == kScroll ? InputEvent::Scroll : InputEvent::Mouse;
                e.position = {r.Finite(), r.Finite()};
                break;
            case kOverride:
                e.kind = InputEvent::AxisOverride;
                inFrameFlag(e);
                axisName(e);
                e.position = {r.Finite(), 0};
                break;
            case kClear:
                e.kind = InputEvent::AxisClear;
                inFrameFlag(e);
                axisName(e);
                break;
            case kClearAll:
                e.kind = InputEvent::AxisClearAll;
                inFrameFlag(e);
                break;
            case kPad:
                e.kind = InputEvent::Pad;
                e.id = r.Get<std::uint16_t>();
                e.position = {r.Finite(), 0};
                break;
            case kAppPause:
                e.kind = InputEvent::AppPause;
                inFrameFlag(e);
                break;
            case kBot:
                e.kind = InputEvent::Bot;
                inFrameFlag(e);
                break;
            case kPadButton:
                e.kind = InputEvent::PadButton;
                e.id = r.Get<std::uint16_t>();
                inFrameFlag(e);
                break;
            case kName: {
                const auto index = r.Get<std::uint8_t>();
                const auto len = r.Get<std::uint8_t>();
                if (r.ok() && index != names.size()) r.Fail<int>("an axis name is defined out of order");
                std::string name;
                for (int i = 0; r.ok() && i < len; ++i) name.push_back(static_cast<char>(r.Get<std::uint8_t>()));
                if (r.ok()) names.push_back(std::move(name));
                continue;
            }
            // Records carry no length, so an unknown code cannot be skipped and decoding has to
            // stop.
            default: r.Fail<int>("it holds an input of an unknown kind"); continue;
        }
        if (r.ok()) events.push_back(e);
    }
    if (r.ok() && frames.size() != frameCount) r.Fail<int>("its frame count does not match its frames");
    // Events behind the last frame code would belong to no frame. Finish cuts the stream at
    // streamEnd_ so that a recording meets this.
    if (r.ok() && first != events.size()) r.Fail<int>("inputs follow its last frame");
    if (!r.ok()) {
        error = r.why();
        return false;
    }
    return true;
}

namespace {
// Writes the bytes to `temp` (the path with ".part" added, composed in the buffer given) and then
// moves it over `path`, so that a replay file is whole or absent. Allocates nothing while it works
// and the buffer has room.
bool WriteReplayBytes(const std::string& path, std::string& temp, const std::vector<std::uint8_t>& bytes, std::string& error) {
    temp.assign(path);
    temp.append(".part");
    // O_TRUNC clears a ".part" left by an interrupted attempt, and O_CLOEXEC keeps the descriptor
    // from programs started meanwhile.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        // write may take fewer bytes than it is offered, so the loop goes on from done. A call
        // interrupted by a signal is repeated; a result of zero counts as failure, since the loop
        // would otherwise never end.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // A delayed write error may be reported only here, so a failing close also stops the file from
    // being moved into place.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        error = "cannot write " + temp;
        return false;
    }
    // The temporary file is in the same folder, so this is a rename within one file system, which
    // replaces the target in one step.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved at once, because remove may overwrite errno.
        const int why = errno;
        std::remove(temp.c_str());
        error = "cannot write " + path + ": " + std::generic_category().message(why);
        return false;
    }
    return true;
}
}  // namespace

bool WriteReplayFile(const std::string& path, const ReplayData& data, std::string& error) {
    std::string temp;
    return WriteReplayBytes(path, temp, EncodeReplay(data), error);
}

// The reason from ReadFileCapped is passed on as it is, while a decoding reason gets the path put
// before it. Passing a tape hands over the decoded frames along with the data.
bool ReadReplayFile(const std::string& path, ReplayData& data, std::string& error, ReplayTape* tape) {
    std::string text;
    std::string why;
    if (!ReadFileCapped(path, text, why, kMaxFileBytes)) {
        error = why;
        return false;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!DecodeReplay(bytes, data, why, tape)) {
        error = path + " " + why;
        return false;
    }
    return true;
}

// Playback runs the simulation again from inputs, so both the code and the content must be those
// of the recording. The version is compared first, so the content message appears only when the
// versions agree.
bool ReplayFits(const ReplayData& data, std::uint64_t contentId, std::string& why) {
    if (data.gameVersion != GameVersion()) {
        why = "was recorded with version " + data.gameVersion + " of the game, this is " + GameVersion() +
              ": its fight would not play the same";
        return false;
    }
    if (data.contentId != contentId) {
        why = "was recorded with other game content: its fight would not play the same";
        return false;
    }
    return true;
}

// One hash over the names and bytes of the files under data. With no readable data folder it is
// simply the hash's start value.
std::uint64_t ContentIdentity(const std::string& contentDir) {
    std::vector<stdfs::path> files;
    std::error_code ec;
    for (stdfs::recursive_directory_iterator it(stdfs::path(contentDir) / "data", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // The directory walk has no fixed order, and the hash depends on order; without the sort,
    // equal content could give different identities.
    std::sort(files.begin(), files.end());
    std::uint64_t h = Fnv(nullptr, 0);
    for (const stdfs::path& f : files) {
        // Relative and with forward slashes, so the place where the game is installed does not
        // affect the identity, while renaming or moving a file inside the content does.
        const std::string name = stdfs::relative(f, contentDir, ec).generic_string();
        h = Fnv(reinterpret_cast<const std::uint8_t*>(name.data()), name.size(), h);
        std::string text, why;
        if (ReadFileCapped(f.string(), text, why, 16u << 20))
            h = Fnv(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), h);
    }
    return h;
}

// A fingerprint of the state at the end of a fight. Finish stores it, and OnFrameEnd compares it
// with the one reached in playback. Body order counts as well as values, so bodies created in
// another order also show up as a difference.
std::uint64_t SimulationDigest() {
    std::uint64_t h = Fnv(nullptr, 0);
    // Hashes raw bytes, so a difference in the last bit of a float is enough to change the result.
    // Pass it plain numbers: padding inside a struct would be hashed too.
    auto mix = [&h](const auto& v) { h = Fnv(reinterpret_cast<const std::uint8_t*>(&v), sizeof(v), h); };
    if (PhysicsSystem* physics = PhysicsSystem::Current()) {
        for (const b2Body* b = physics->world().GetBodyList(); b; b = b->GetNext()) {
            mix(b->GetPosition().x);
            mix(b->GetPosition().y);
            mix(b->GetAngle());
            mix(b->GetLinearVelocity().x);
            mix(b->GetLinearVelocity().y);
            mix(b->GetAngularVelocity());
        }
    }
    mix(Time::frameCount);
    mix(Time::timeAsDouble);
    mix(Random::state());
    return h;
}

// ---- playback -----------------------------------------------------------------------------------

class ReplayPlayback final : public InputPlayback {
public:
    // The tape is moved in because its events hold views into its names; moving a vector leaves
    // its strings where they are. The clock and the owner are held by reference and must outlive
    // the playback.
    ReplayPlayback(std::shared_ptr<const ReplayData> data, ReplayTape tape, ReplayClock& clock, ReplaySystem& owner)
        : data_(std::move(data)), tape_(std::move(tape)), clock_(clock), owner_(owner) {}

    const ReplayData& data() const { return *data_; }
    bool started() const { return started_; }
    // The number of the frame being played, counted from 1 and held within range. With three
    // frames, cur_ of -1, 0, 2 and 3 gives 0, 1, 3 and 3.
    int frame() const { return std::max(0, std::min(cur_ + 1, frames())); }
    int frames() const { return static_cast<int>(tape_.frames.size()); }
    // Becomes true as soon as the last recorded frame begins, not after it: with three frames,
    // that is at cur_ = 2.
    bool finished() const { return started_ && cur_ + 1 >= frames(); }
    // The clock distance from the current frame to the next. Before the first frame and from the
    // last one on there is no such pair, so a sixtieth of a second stands in.
    double nextStep() const {
        const int next = cur_ + 1;
        if (next <= 0 || next >= frames()) return 1.0 / 60.0;
        return tape_.frames[static_cast<size_t>(next)].now - tape_.frames[static_cast<size_t>(next - 1)].now;
    }
    int mismatches() const { return mismatches_; }

    // The scene of the fight starts building: everything is put back as it was when it did.
    void Start(InputSystem* input) {
        Random::RestoreState(data_->randomState, data_->randomSeed);
        Runtime::Current().RestoreTime(data_->time);
        // Puts the clock at the reading the restored time was last measured from, so that the
        // first recorded frame gets the same step as it had in the fight.
        clock_.Set(data_->time.lastTime);
        RunFlags::bot = data_->bot;
        if (input) {
            input->Restore(data_->input);
            // The input system is given a plain pointer to this object; the destructor of
            // ReplaySystem takes it back before the playback is destroyed.
            input->SetPlayback(this);
        }
        started_ = true;
        // No frame yet: until Advance moves this to 0, FirstEvent and Override act as if there
        // were no recorded input.
        cur_ = -1;
    }

    // Before the frame reads the clock.
    void Advance() {
        if (!started_) return;
        if (cur_ + 1 < frames()) {
            ++cur_;
            clock_.Set(tape_.frames[static_cast<size_t>(cur_)].now);
            // The search for overrides starts afresh at the frame's first event.
            overrideAt_ = tape_.frames[static_cast<size_t>(cur_)].first;
        } else {
            // Past the end the world goes on with the last frame's step and no input.
            const size_t n = tape_.frames.size();
            // If the last two readings were 2.00 and 2.02, each further frame adds 0.02. With
            // fewer than two frames there is no step to copy, so a sixtieth of a second is used.
            const double step = n >= 2 ? tape_.frames[n - 1].now - tape_.frames[n - 2].now : 1.0 / 60.0;
            clock_.Set(clock_.Now() + step);
            // One past the last index, which makes FirstEvent return null, so no event is applied
            // again.
            cur_ = frames();
        }
    }

    // Applies what happened between frames: bot changes, and axis overrides and clears whose flag
    // is not set. A flagged override belongs inside the frame, and Override hands out its value at
    // the moment it is asked for.
    void FrameBegin(InputSystem& input) override {
        // The null test must come first: LastEvent indexes the frames without a check of its own,
        // and FirstEvent returns null when cur_ is outside them.
        for (const InputEvent* e = FirstEvent(); e && e != LastEvent(); ++e) {
            if (e->kind == InputEvent::Bot) RunFlags::bot = e->flag;
            else if (IsOverrideKind(*e) && !e->flag) input.Apply(*e);
        }
    }
    // The second pass over the same events, for those FrameBegin has no part in: pointers, keys,
    // scrolling, mouse, pads and app pauses. The two filters must stay complementary for these
    // kinds, or an event would be applied twice or lost.
    void DeliverInput(InputSystem& input) override {
        for (const InputEvent* e = FirstEvent(); e && e != LastEvent(); ++e)
            if (!IsOverrideKind(*e) && e->kind != InputEvent::Bot) input.Apply(*e);
    }
    // Replaces the value set during a frame with the recorded one. The search goes forward from
    // the last match, so if an axis was set to 0.2 and then 0.5 in one frame, the first call gets
    // 0.2 and the second 0.5. If nothing matches, the value passed in is kept and the miss is
    // counted, which makes the replay count as not matched.
    float Override(std::string_view axis, float value) override {
        if (cur_ < 0 || cur_ >= frames()) return value;
        const auto& f = tape_.frames[static_cast<size_t>(cur_)];
        for (std::uint32_t i = overrideAt_; i < f.last; ++i) {
            const InputEvent& e = tape_.events[i];
            if (e.kind == InputEvent::AxisOverride && e.flag && e.axis == axis) {
                overrideAt_ = i + 1;
                return e.position.x;
            }
        }
        ++mismatches_;
        return value;
    }
    // Input from the real devices during playback steers the viewer, not the fight.
    void Device(const InputEvent& e) override { owner_.Control(e); }

private:
    static bool IsOverrideKind(const InputEvent& e) {
        return e.kind == InputEvent::AxisOverride || e.kind == InputEvent::AxisClear || e.kind == InputEvent::AxisClearAll;
    }
    const InputEvent* FirstEvent() const {
        if (cur_ < 0 || cur_ >= frames()) return nullptr;
        return tape_.events.data() + tape_.frames[static_cast<size_t>(cur_)].first;
    }
    const InputEvent* LastEvent() const { return tape_.events.data() + tape_.frames[static_cast<size_t>(cur_)].last; }

    std::shared_ptr<const ReplayData> data_;
    ReplayTape tape_;
    ReplayClock& clock_;
    ReplaySystem& owner_;
    bool started_ = false;
    int cur_ = -1;
    std::uint32_t overrideAt_ = 0;
    int mismatches_ = 0;
};

// ---- the system ---------------------------------------------------------------------------------

ReplaySystem::ReplaySystem(std::string folder, std::string contentDir, int width, int height)
    : folder_(std::move(folder)), contentDir_(std::move(contentDir)), width_(width), height_(height) {
    current_ = this;
    data_.stream.reserve(kStreamReserve);
    names_.reserve(32);
    FightRecording::playingBack = false;
    // Only notes the outcome; OnFrameEnd does the saving, so the frame in which the fight ends is
    // recorded whole. While an ending is pending a further call is ignored, and the first outcome
    // stands.
    FightRecording::onEnded = [this](std::string_view outcome) {
        if (!recording_ || ending_) return;
        ending_ = true;
        endOutcome_ = std::string(outcome);
    };
    // The end screen shows within the frame the fight ends, before its replay is written.
    FightRecording::canWatch = [this] { return (recording_ && ending_) || (lastEnded_ && !lastFile_.empty()); };
    // If the file is not written yet, the wish is remembered and Finish turns it into a request;
    // otherwise the last file is requested at once.
    FightRecording::onWatch = [this] {
        if (recording_ && ending_) watchWhenWritten_ = true;
        else if (lastEnded_ && !lastFile_.empty()) watchRequest_ = lastFile_;
    };
}

// Clears the hooks a recording system sets, so a fight that is being watched is neither saved
// again nor offered for watching.
ReplaySystem::ReplaySystem(std::shared_ptr<const ReplayData> data, ReplayTape tape, ReplayClock& clock) {
    current_ = this;
    playback_ = std::make_unique<ReplayPlayback>(std::move(data), std::move(tape), clock, *this);
    FightRecording::playingBack = true;
    FightRecording::onEnded = nullptr;
    FightRecording::canWatch = nullptr;
    FightRecording::onWatch = nullptr;
}

ReplaySystem::~ReplaySystem() {
    // The runtime may be gone already at shutdown, so it is not touched unless it still exists.
    // The recorder callback captures this and has to be removed before the object goes.
    if (InputSystem* input = Runtime::Exists() ? Runtime::Current().GetSystem<InputSystem>() : nullptr) {
        input->SetRecorder(nullptr);
        if (playback_) input->SetPlayback(nullptr);
    }
    FightRecording::onEnded = nullptr;
    FightRecording::canWatch = nullptr;
    FightRecording::onWatch = nullptr;
    FightRecording::playingBack = false;
    // Another system may have made itself current in the meantime; it must stay so.
    if (current_ == this) current_ = nullptr;
}

// Swapping empties the member, so a request is handed out once and a second call returns an empty
// string.
std::string ReplaySystem::TakeWatchRequest() {
    std::string r;
    r.swap(watchRequest_);
    return r;
}

bool ReplaySystem::finished() const { return playback_ && playback_->finished(); }
double ReplaySystem::nextStep() const { return playback_ ? playback_->nextStep() : 1.0 / 60.0; }
int ReplaySystem::frame() const { return playback_ ? playback_->frame() : 0; }
int ReplaySystem::frames() const { return playback_ ? playback_->frames() : 0; }
const std::string& ReplaySystem::outcome() const { return playback_ ? playback_->data().outcome : data_.outcome; }

void ReplaySystem::OnSceneBuilding(Scene& scene) {
    FightRecording::TakeFightMark();  // a mark left by an earlier build means nothing now
    if (playback_) {
        // Only the first scene built restores the recorded state; doing it again for a later scene
        // would rewind a playback that is under way.
        if (!playback_->started()) playback_->Start(Runtime::Current().GetSystem<InputSystem>());
        return;
    }
    Begin(scene);
}

// Takes the snapshot before the scene is built, because building may already draw random numbers
// or read the time. Whether the scene is a fight is not known yet, so this only sets pending_;
// OnSceneLoaded keeps or drops the recording.
void ReplaySystem::Begin(Scene& scene) {
    Runtime& rt = Runtime::Current();
    InputSystem* input = rt.GetSystem<InputSystem>();
    if (!input || folder_.empty() || !recordFights) return;
    // clear keeps the capacity, so the room reserved in the constructor serves one fight after
    // another.
    data_.stream.clear();
    data_.prefs.clear();
    data_.gameVersion = GameVersion();
    data_.scene = scene.name();
    if (RenderSystem* render = rt.GetSystem<RenderSystem>()) {
        data_.width = render->width();
        data_.height = render->height();
    } else {
        data_.width = width_;
        data_.height = height_;
    }
    // botOn_ is the value OnFrameBegin compares with, so that only changes after this point are
    // recorded.
    data_.bot = botOn_ = RunFlags::bot;
    data_.randomState = Random::state();
    data_.randomSeed = Random::seed();
    data_.time = rt.CaptureTime();
    data_.input = input->Snapshot();
    for (const std::string& key : Preferences::Keys()) {
        ReplayPref p;
        p.key = key;
        // The numbers 1, 2 and 3 are those EncodeReplay and DecodeReplay switch on. For None,
        // continue moves on to the next key, so an entry with no value never reaches the file.
        switch (Preferences::TypeOf(key)) {
            case Preferences::Type::Int: p.type = 1; p.i = Preferences::GetInt(key); break;
            case Preferences::Type::Float: p.type = 2; p.f = Preferences::GetFloat(key); break;
            case Preferences::Type::String: p.type = 3; p.s = Preferences::GetString(key); break;
            case Preferences::Type::None: continue;
        }
        data_.prefs.push_back(std::move(p));
    }
    data_.recordedAt = DeviceTime::NowSeconds();
    data_.frameCount = 0;
    data_.outcome.clear();
    data_.digest = 0;
    names_.clear();
    streamEnd_ = 0;
    havePrev_ = false;
    prevNow_ = prevDelta_ = 0.0;
    ending_ = false;
    pending_ = true;
    // Listening begins before the scene is built, so input that arrives meanwhile lands in the
    // first frame. OnSceneLoaded removes the callback if the scene is no fight, and Finish removes
    // it otherwise.
    input->SetRecorder([this](const InputEvent& e) { Heard(e); });
}

void ReplaySystem::OnSceneLoaded(Scene&) {
    if (!pending_) return;
    pending_ = false;
    // The mark is what tells a fight from any other scene. Taking it also uses it up, so it cannot
    // count for the next scene.
    if (FightRecording::TakeFightMark()) {
        recording_ = true;
        lastEnded_ = false;
        PrepareToWrite();
        return;
    }
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) input->SetRecorder(nullptr);
}

void ReplaySystem::OnSceneUnloading(Scene&) {
    // A fight broken off is saved too, but since "left" is neither a win nor a loss, Finish does
    // not offer it for watching.
    if (recording_) Finish("left");
}

void ReplaySystem::OnApplicationQuit() {
    if (recording_) Finish("left");
}

void ReplaySystem::OnFrameBegin() {
    if (playback_) {
        playback_->Advance();
        return;
    }
    // The bot taking the stick or giving it back between frames is part of the fight.
    if (recording_ && RunFlags::bot != botOn_) {
        botOn_ = RunFlags::bot;
        InputEvent e;
        e.kind = InputEvent::Bot;
        e.flag = botOn_;
        Heard(e);
    }
}

void ReplaySystem::OnFrameEnd() {
    if (playback_) {
        if (playback_->finished() && !matched_ && playback_->frame() == playback_->frames()) {
            // Both conditions count: the digest compares the state reached, while a miss shows
            // that the game set an axis the recording did not have there, even if the state came
            // out the same.
            matched_ = SimulationDigest() == playback_->data().digest && playback_->mismatches() == 0;
            if (!matched_) Log::Warning("replay: the fight played back differently from the recording");
            ++ReplayResults::watched;
            ReplayResults::lastMatched = matched_;
            ReplayResults::lastOutcome = playback_->data().outcome;
        }
        RefreshOverlay();
        return;
    }
    if (!recording_) return;
    MarkFrame(Runtime::Current().CaptureTime().lastTime);
    // After MarkFrame, so that the frame in which the fight ended is part of the file and of the
    // digest.
    if (ending_) Finish(endOutcome_);
}

// Closes the current frame. The test is exact on purpose, since the decoder repeats the same sum.
// Readings of 0, 0.5 and 1.0 give explicit, explicit, predicted: the first has no predecessor, the
// second does not equal 0 + 0, and the third equals 0.5 + 0.5.
void ReplaySystem::MarkFrame(double now) {
    if (havePrev_ && now == prevNow_ + prevDelta_) {
        data_.stream.push_back(kFramePredicted);
    } else {
        data_.stream.push_back(kFrameExplicit);
        Put(data_.stream, now);
    }
    if (havePrev_) prevDelta_ = now - prevNow_;
    prevNow_ = now;
    havePrev_ = true;
    ++data_.frameCount;
    // The end of the last whole frame; Finish drops whatever was heard after it.
    streamEnd_ = data_.stream.size();
}

// Appends one input to the stream; it belongs to the frame that the next MarkFrame closes. The
// bytes written for each kind must match what ReplayTape::Decode reads for its code.
void ReplaySystem::Heard(const InputEvent& e) {
    std::vector<std::uint8_t>& s = data_.stream;
    // Gives an axis a one-byte number and writes its name at first use. For a first axis "ab" the
    // stream gets 0x20, 0, 2, 'a', 'b', and later uses cost only the 0. Number and length each
    // have to fit a byte, hence the limits; beyond them it returns -1 and the caller writes
    // nothing.
    auto nameIndex = [&](std::string_view axis) -> int {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == axis) return static_cast<int>(i);
        if (names_.size() >= 255 || axis.size() > 255) return -1;
        names_.emplace_back(axis);
        s.push_back(kName);
        s.push_back(static_cast<std::uint8_t>(names_.size() - 1));
        s.push_back(static_cast<std::uint8_t>(axis.size()));
        s.insert(s.end(), axis.begin(), axis.end());
        return static_cast<int>(names_.size() - 1);
    };
    switch (e.kind) {
        case InputEvent::Pointer:
            s.push_back(kPointer);
            Put<std::int32_t>(s, e.id);
            s.push_back(static_cast<std::uint8_t>(e.phase));
            Put(s, e.position.x);
            Put(s, e.position.y);
            break;
        case InputEvent::Key:
            s.push_back(kKey);
            Put<std::uint16_t>(s, static_cast<std::uint16_t>(e.id));
            s.push_back(static_cast<std::uint8_t>((e.flag ? 1 : 0) | (e.position.x != 0.0f ? 2 : 0)));
            break;
        case InputEvent::Scroll:
        case InputEvent::Mouse:
            s.push_back(e.kind == InputEvent::Scroll ? kScroll : kMouse);
            Put(s, e.position.x);
            Put(s, e.position.y);
            break;
        case InputEvent::AxisOverride:
        case InputEvent::AxisClear: {
            // Asked for before the event's own code is written, because it may itself append a
            // kName record, which must not land in the middle of another one.
            const int index = nameIndex(e.axis);
            if (index < 0) return;
            s.push_back(e.kind == InputEvent::AxisOverride ? kOverride : kClear);
            s.push_back(e.flag ? 1 : 0);
            s.push_back(static_cast<std::uint8_t>(index));
            if (e.kind == InputEvent::AxisOverride) Put(s, e.position.x);
            break;
        }
        case InputEvent::AxisClearAll:
            s.push_back(kClearAll);
            s.push_back(e.flag ? 1 : 0);
            break;
        case InputEvent::PadButton:
            s.push_back(kPadButton);
            Put<std::uint16_t>(s, static_cast<std::uint16_t>(e.id));
            s.push_back(e.flag ? 1 : 0);
            break;
        case InputEvent::Pad:
            s.push_back(kPad);
            Put<std::uint16_t>(s, static_cast<std::uint16_t>(e.id));
            Put(s, e.position.x);
            break;
        case InputEvent::AppPause:
        case InputEvent::Bot:
            s.push_back(e.kind == InputEvent::AppPause ? kAppPause : kBot);
            s.push_back(e.flag ? 1 : 0);
            break;
    }
}

void ReplaySystem::PrepareToWrite() {
    // The content's files are read for its identity once, by the first fight recorded.
    if (!contentId_) contentId_ = ContentIdentity(contentDir_);
    // An error is not reported here; if the folder cannot be made, writing the file fails later
    // and Finish logs that.
    std::error_code ec;
    stdfs::create_directories(folder_, ec);
    // Room for the file of a fight that fills the input buffer reserved, for the names of the
    // replays kept and the one to come: the fight's end writes them without allocating.
    std::size_t head = 4096 + data_.gameVersion.size() + data_.scene.size();
    // 16 bytes cover the fixed part of an entry: a text preference needs 4 + 1 + 4 = 9 besides its
    // characters, and an axis 4 + 4 + 4 + 1 = 13.
    for (const ReplayPref& p : data_.prefs) head += 16 + p.key.size() + p.s.size();
    for (const auto& a : data_.input.axes) head += 16 + a.name.size();
    // Counts the stream's capacity and not its size, since the fight has only just begun and the
    // stream is still nearly empty.
    encoded_.reserve(head + data_.stream.capacity());
    // 64 is ample for what follows the folder: a slash, a name such as 000000000005-0000.replay
    // with 24 characters, and ".part" make 30.
    for (std::string* buffer : {&path_, &temp_, &lastFile_}) buffer->reserve(folder_.size() + 64);
    const int kept = ListReplays();
    while (listed_.size() < static_cast<std::size_t>(kept) + 2) listed_.emplace_back();
    for (std::string& name : listed_) name.reserve(64);
}

// Fills the first n entries of listed_ and returns n. Entries behind them are left over from
// earlier calls, so callers must go by the count and not by the vector's size. Reusing the strings
// keeps their capacity.
int ReplaySystem::ListReplays() {
    int n = 0;
    DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
    if (!dir) return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        constexpr std::string_view kExtension = ".replay";
        // A name that is only the extension is a hidden file, not a replay.
        if (name.size() <= kExtension.size() || name.substr(name.size() - kExtension.size()) != kExtension) continue;
        bool regular = entry->d_type == DT_REG;
        // Some file systems do not report a type, and a link says nothing about its target, so
        // these are looked up. fstatat with 0 follows links: a link to a regular file counts, a
        // dangling one does not.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular) continue;
        if (static_cast<std::size_t>(n) == listed_.size()) listed_.emplace_back();
        // Copied at once, because the next readdir may overwrite the entry.
        listed_[static_cast<std::size_t>(n++)].assign(name);
    }
    ::closedir(dir);
    return n;
}

// Adds a slash only where one is missing; an empty folder gives the bare name. The name must not
// point into the string being filled, which is overwritten first.
void ReplaySystem::ComposePath(std::string& into, std::string_view name) const {
    into.assign(folder_);
    if (!into.empty() && into.back() != '/') into.push_back('/');
    into.append(name);
}

// Ends the recording and saves it: trim, digest, pick a free name, encode, write, prune. A
// recording without a single whole frame is dropped silently.
void ReplaySystem::Finish(std::string_view outcome) {
    recording_ = false;
    ending_ = false;
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) input->SetRecorder(nullptr);
    if (data_.frameCount == 0) return;
    // Input heard after the last whole frame (the run winding down) belongs to no frame.
    data_.stream.resize(streamEnd_);
    data_.outcome.assign(outcome);
    data_.digest = SimulationDigest();
    if (!contentId_) contentId_ = ContentIdentity(contentDir_);
    data_.contentId = *contentId_;
    // The folder was made when the fight began; made again only if it has gone since.
    if (::mkdir(folder_.c_str(), 0777) != 0 && errno == ENOENT) {
        std::error_code ec;
        stdfs::create_directories(folder_, ec);
    }
    // Named by the time it was recorded, so that names sort oldest first.
    char stamp[32];
    // Padding to twelve digits makes text order equal number order: 5 becomes 000000000005 and
    // sorts before 000000000010. The lower bound of zero keeps a minus sign out of the name.
    std::snprintf(stamp, sizeof stamp, "%012lld", static_cast<long long>(std::max<std::int64_t>(0, data_.recordedAt)));
    // Fights recorded in the same second share a stamp, so the number is raised until the name is
    // free: the first gets 0000, the second 0001.
    for (int n = 0; n < 10000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%04d.replay", stamp, n);
        ComposePath(path_, name);
        if (::access(path_.c_str(), F_OK) != 0) break;
    }
    std::string error;
    EncodeReplay(data_, encoded_);
    if (!WriteReplayBytes(path_, temp_, encoded_, error)) {
        Log::Warning("replay: ", error);
        return;
    }
    // Set after the write has succeeded, so a watch request cannot name a file that was not
    // written.
    lastFile_.assign(path_);
    lastEnded_ = outcome == "win" || outcome == "lose";
    if (watchWhenWritten_ && lastEnded_) watchRequest_ = lastFile_;
    watchWhenWritten_ = false;
    // Comes after the write so that the new file is counted among those kept.
    Prune();
}

void ReplaySystem::Prune() {
    const int n = ListReplays();
    if (n <= kReplaysKept) return;
    // Only the first n entries belong to this listing; sorting the rest in would mix in stale
    // names.
    std::sort(listed_.begin(), listed_.begin() + n);
    // With two files more than kReplaysKept, i takes 0 and 1, and the two names that sort first,
    // the oldest, are removed.
    for (int i = 0; i + kReplaysKept < n; ++i) {
        ComposePath(temp_, listed_[static_cast<std::size_t>(i)]);
        ::unlink(temp_.c_str());
    }
}

void RegisterReplayReadouts() {
    // Wraps a getter so that the current system is looked up at each reading. The fields can thus
    // be registered once and stay valid while systems come and go; with none there, they have no
    // value.
    auto with = [](auto pick) {
        return [pick]() -> std::optional<InspectValue> {
            ReplaySystem* r = ReplaySystem::Current();
            if (!r) return std::nullopt;
            return Inspector::ToValue(pick(*r));
        };
    };
    Inspector::Field("Replay.recording", with([](ReplaySystem& r) { return r.recording(); }));
    Inspector::Field("Replay.playingBack", with([](ReplaySystem& r) { return r.playingBack(); }));
    Inspector::Field("Replay.frame", with([](ReplaySystem& r) { return r.frame(); }));
    Inspector::Field("Replay.frames", with([](ReplaySystem& r) { return r.frames(); }));
    Inspector::Field("Replay.finished", with([](ReplaySystem& r) { return r.finished(); }));
    Inspector::Field("Replay.matched", with([](ReplaySystem& r) { return r.matched(); }));
    Inspector::Field("Replay.outcome", with([](ReplaySystem& r) { return r.outcome(); }));
    Inspector::Field("Replay.speed", with([](ReplaySystem& r) { return r.speed(); }));
    Inspector::Field("Replay.framesRecorded", with([](ReplaySystem& r) { return r.framesRecorded(); }));
    Inspector::Field("Replay.saved", with([](ReplaySystem& r) { return r.savedCount(); }));
    Inspector::Static("Replay.watched", ReplayResults::watched);
    Inspector::Static("Replay.lastMatched", ReplayResults::lastMatched);
    Inspector::Static("Replay.lastOutcome", ReplayResults::lastOutcome);
}

// Counts by walking the folder itself, because ListReplays rewrites listed_ and this method is
// const. A missing folder sets ec, and the count is 0.
int ReplaySystem::savedCount() const {
    int n = 0;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder_, ec), end; !folder_.empty() && !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".replay") ++n;
    return n;
}

// ---- the viewer's controls ----------------------------------------------------------------------

namespace {
// The control strip: four boxes along the bottom of the screen, under the floor.
const char* const kControlNames[4] = {"replayPause", "replayFast", "replaySlow", "replayEnd"};
const char* const kControlLabels[4] = {"Pause", "2x", "Slow", "End"};
// The three arrays share one index: box 1 is replayFast, is labelled 2x and acts as the F key.
// Change them together.
const SDL_Scancode kControlKeys[4] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_F, SDL_SCANCODE_S, SDL_SCANCODE_ESCAPE};
}  // namespace

void ReplaySystem::Control(const InputEvent& e) {
    if (e.kind == InputEvent::AppPause) {
        // Going to the background pauses the replay, but coming back does not resume it: the
        // viewer does that.
        if (e.flag) paused = true;
        return;
    }
    if (e.kind == InputEvent::Key && e.flag) {
        switch (static_cast<SDL_Scancode>(e.id)) {
            case SDL_SCANCODE_SPACE:
            case SDL_SCANCODE_P: paused = !paused; break;
            case SDL_SCANCODE_F:
            // Fast and slow exclude each other, so turning either on or off also clears the other.
            case SDL_SCANCODE_2: fast = !fast; slow = false; break;
            case SDL_SCANCODE_S: slow = !slow; fast = false; break;
            case SDL_SCANCODE_ESCAPE:
            case SDL_SCANCODE_AC_BACK: leaveRequested = true; break;
            default: break;
        }
        RefreshOverlay();
        return;
    }
    if (e.kind != InputEvent::Pointer || e.phase != TouchPhase::Began || !overlay_) return;
    for (int i = 0; i < 4; ++i) {
        const Transform* box = overlay_->transform().Find(kControlNames[i]);
        const auto* rect = box ? box->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect || !rect->ContainsScreenPoint(e.position)) continue;
        // A tap on a box becomes a press of its key and goes through this method again, so both
        // ways of control behave alike. The key branch returns, so the recursion is one level
        // deep.
        InputEvent key;
        key.kind = InputEvent::Key;
        key.flag = true;
        key.id = kControlKeys[i];
        Control(key);
        return;
    }
}

void ReplaySystem::BuildOverlay() {
    // Builds the strip once, and not at all when recording; Control and RefreshOverlay cope with
    // its absence.
    if (overlay_ || !playback_) return;
    GameObject& canvas = ui::CreateCanvas("ReplayOverlay", 95);
    // Playback can go through a scene change, and the controls have to outlast it.
    DontDestroyOnLoad(canvas);
    overlay_ = &canvas;
    constexpr float kWidth = 200, kHeight = 90, kGap = 16;
    for (int i = 0; i < 4; ++i) {
        // Centres four boxes around the middle. With a pitch of 200 + 16 = 216, x is -324, -108,
        // 108 and 324.
        const Vector2 at{(i - 1.5f) * (kWidth + kGap), 70};
        Image& box = ui::CreatePanel(canvas.transform(), kControlNames[i], ui::palette::kPanel, ui::kBottom, at, {kWidth, kHeight});
        box.raycastTarget = false;  // the recorded fight's own presses must not land on it
        ui::CreateLabel(box.transform(), "Label", kControlLabels[i], 40, ui::palette::kText, ui::kCenter, {}, {kWidth, kHeight});
    }
    overlayText_ = &ui::CreateLabel(canvas.transform(), "txtReplay", "REPLAY", 56, ui::palette::kAccent, ui::kTop, {0, -165},
                                    {900, 80});
    RefreshOverlay();
}

void ReplaySystem::RefreshOverlay() {
    if (!overlayText_ || !playback_) return;
    // The order is the priority: the end of the replay hides a pause, and a pause hides the speed.
    const char* state = finished() ? "REPLAY OVER" : paused ? "REPLAY - PAUSED" : fast ? "REPLAY 2x" : slow ? "REPLAY SLOW" : "REPLAY";
    // Runs every frame during playback, so the text is set only when it has changed.
    if (overlayText_->text != state) overlayText_->SetText(state);
}

}  // namespace fs
