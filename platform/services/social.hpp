#pragma once
// The store's in-app review flow and the platform's game-services sign-in. Answers come back through
// callbacks on a later frame (polled by SocialSystem), never from inside a call.
//   Desktop review: the request always succeeds; launching asks the game's own "rate us" panel
//   (installed with SetReviewPresenter) and completes when the panel closes, or at once without one.
//   Desktop sign-in: reports "not available" cleanly.
// A mobile build puts the store's review API and the platform's game services behind the same calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"

namespace fs {

// What a review request returns and the launch consumes.
struct ReviewInfo {
    int token = 0;
};

struct ReviewRequestResult {
    bool ok = false;
    std::string error;  // one line when not ok
    ReviewInfo info;
};

class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;
};

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void Authenticate(std::function<void(bool signedIn, const std::string& reason)> done) = 0;
};

// Shows the game's rating panel and calls `closed` once when the player leaves it.
using ReviewPresenter = std::function<void(std::function<void()> closed)>;

class SocialSystem final : public Subsystem {
public:
    SocialSystem();
    ~SocialSystem() override;
    static SocialSystem* Current();

    StoreReview& review() { return *review_; }
    GameServices& gameServices() { return *services_; }
    void UseReview(std::unique_ptr<StoreReview> review) { if (review) review_ = std::move(review); }
    void UseGameServices(std::unique_ptr<GameServices> services) { if (services) services_ = std::move(services); }

    void SetReviewPresenter(ReviewPresenter presenter) { presenter_ = std::move(presenter); }
    // A headless run shows no rating panel: the desktop review then completes as if the store had
    // decided not to ask (as stores do when their quota is spent).
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    bool interactive() const { return interactive_; }
    const ReviewPresenter& reviewPresenter() const { return presenter_; }

    // Runs `answer` at the next poll (backends deliver their answers through this).
    void Later(std::function<void()> answer) { later_.push_back(std::move(answer)); }
    void OnInput() override;

private:
    std::unique_ptr<StoreReview> review_;
    std::unique_ptr<GameServices> services_;
    ReviewPresenter presenter_;
    bool interactive_ = true;
    std::vector<std::function<void()>> later_;
};

}  // namespace fs
