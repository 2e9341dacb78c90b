#pragma once
// A full-screen coloured overlay that fades the picture in or out over a given time (real time, so it
// runs while the game is frozen) and swallows touches meanwhile.
#include "platform/core/game_object.hpp"

namespace fs {

class Image;

class FadeScript final : public Component {
public:
    Ref<GameObject> blockClick;
    Ref<Image> img;
    Color32 colorNormal{0, 0, 0, 255};
    Color32 currentColor{0, 0, 0, 255};
    bool fadingIn = false;
    bool fadingOut = false;
    float inElapsed = 0.0f;
    float outElapsed = 0.0f;
    float duration = 0.0f;

    void FadeIn(float seconds);
    void FadeOut(float seconds);
    void SetAlpha(std::uint8_t alpha);
    void Unblock();

    void Awake() override;
    void Update() override;
};

}  // namespace fs
