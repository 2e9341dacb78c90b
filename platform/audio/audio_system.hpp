#pragma once
// The sound output. With a device, clips play through SDL2_mixer channels; without one (headless
// runs, tests, a machine with no sound) the null backend plays nothing and sources keep time alone.
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.hpp"

struct Mix_Chunk;

namespace fs {

class AudioClip;
class AudioSource;

class AudioSystem final : public Subsystem {
public:
    AudioSystem() = default;
    ~AudioSystem() override;

    // Opens the sound device; false (with the reason in `note`) leaves the null backend in place.
    bool OpenDevice(std::string* note = nullptr);
    bool hasDevice() const { return open_; }
    // Sound devices come and go while the game runs (headphones, a USB or Bluetooth speaker). A device
    // added while none is open is opened; the one in use going away closes the mixer and opens it again
    // on whatever device is left (or leaves the null backend). Looping sounds that were playing go on
    // on the new device; short sounds cut off are not replayed. Never called headless.
    void OnDeviceAdded();
    void OnDeviceRemoved();

    float masterVolume = 1.0f;

    // Backend calls, for AudioSource. Channels are -1 on the null backend. A channel plays at its
    // owner's volume times `scale`, following the owner's volume and mute while it sounds.
    int PlayChannel(AudioSource& owner, const AudioClip& clip, bool loop, float scale = 1.0f);
    void StopChannel(AudioSource& owner, int channel);
    void PauseChannel(AudioSource& owner, int channel, bool paused);

    int oneShotsPlayed() const { return oneShots_; }
    void CountOneShot() { ++oneShots_; }

    // Sets every sounding channel to its owner's volume now (the frame's end also does).
    void RefreshVolumes();
    // Waits for the loops being made ready and starts those still wanted. A frame never waits for
    // them (its end starts whichever are ready); a test that wants a loop sounding now does.
    void WaitForLoops();

    void OnFrameEnd() override;
    void OnApplicationPause(bool paused) override;

private:
    Mix_Chunk* Chunk(const AudioClip& clip);
    void CloseDevice();
    bool Owns(const AudioSource& owner, int channel) const;
    void StartReadyLoops();
    // A loop's sound is made ready on the sound's worker: synthesised if it is not yet, then
    // converted for the device (a long track takes a frame or more), so that the frame goes on.
    // False when no thread could be had.
    bool MakeReadyAside(const AudioClip& clip);
    // Whether the clip's sound is ready for the mixer; takes in one made aside that has finished.
    bool Ready(const AudioClip& clip);
    // Takes in the sound being made aside, waiting for it if need be.
    Mix_Chunk* TakeIn(std::unordered_map<const AudioClip*, std::future<Mix_Chunk*>>::iterator making);
    void WaitForMakers();

    // A loop asked for before its sound was ready.
    struct WaitingLoop {
        Ref<AudioSource> owner;
        const AudioClip* clip;
        float scale;
    };

    bool open_ = false;
    bool audioStarted_ = false;
    bool wanted_ = false;  // OpenDevice was asked for: a device may be opened later
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::vector<Ref<AudioSource>> owners_;  // per channel
    std::vector<float> scales_;             // one-shot volume scale per channel
    std::vector<WaitingLoop> waiting_;
    std::unordered_map<const AudioClip*, std::future<Mix_Chunk*>> making_;
    int oneShots_ = 0;
};

}  // namespace fs
