#pragma once
// The store review prompt on early starts, the share and invite buttons with their covers, the
// game-services sign-in after a connectivity check, and the game's own "rate us" panel that the
// desktop review service shows.
#include <functional>
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

// Asks the store's review service for its rating dialog on the 1st, 3rd and 5th start.
class Reviewr final : public Component {
public:
    int count() const { return count_; }
    bool launched() const { return launched_; }
    void Start() override;

private:
    Routine ReviewSequence();
    int count_ = 0;
    bool launched_ = false;
};

class SocialPanel final : public Component {
public:
    static inline Ref<SocialPanel> Instance;
    static inline bool invite = false;
    static inline bool share = false;

    Ref<GameObject> faceWindow, blockInvite, blockShare;
    std::string shareUrl;  // what share and invite open (the store page)

    void activeFaceWindow(bool state);
    void UnlockShareAndInvite(bool unlocked);
    void Share();
    void Invite();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Signs the player in to the platform's game services once the network answers.
class LeaderboardController final : public Component {
public:
    static inline Ref<LeaderboardController> Instance;
    static constexpr const char* ConnectivityCheckUrl = "https://www.gstatic.com/generate_204";
    std::string connectivityUrl = ConnectivityCheckUrl;  // empty: the run is offline, nothing is sent
    long timeoutMs = 5000;

    bool checked() const { return checked_; }
    bool signInAsked() const { return signInAsked_; }
    bool signedIn() const { return signedIn_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine SignIn();
    bool checked_ = false, signInAsked_ = false, signedIn_ = false;
    int stars_ = 0, bestKill_ = 0;
};

// The "rate us" panel: its rate button opens the store page, its later button closes it.
class RateUsPanel final : public Component {
public:
    static inline Ref<RateUsPanel> Instance;
    Ref<GameObject> panel;
    // Shows the panel; `closed` runs once when the player leaves it.
    void Show(std::function<void()> closed);
    void RateNow();
    void Later();
    void Awake() override;
    void OnDestroy() override;

private:
    void Close();
    std::function<void()> closed_;
};

// Installs the menu's rating panel as what the desktop review service shows.
void InstallReviewPresenter();
void RegisterSocialReadouts();

}  // namespace fs
