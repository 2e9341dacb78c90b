/*
 * Answers review and sign-in requests where no such service exists, by queueing callbacks on the
 * owning SocialSystem. Both backends reach the queue through Later, and OnInput empties it, so a
 * caller's callback runs only after its own call has returned.
 */
#include "platform/services/social.hpp"

#include "platform/core/log.hpp"

namespace fs {

namespace {
class DesktopReview final : public StoreReview {
public:
    explicit DesktopReview(SocialSystem& owner) : owner_(owner) {}
    void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
        ReviewRequestResult r;
        r.ok = true;
        // Counting up first makes the first token 1, distinct from the 0 of a default ReviewInfo.
        r.info.token = ++tokens_;
        owner_.Later([done = std::move(done), r] { if (done) done(r); });
    }
    void LaunchReviewFlow(const ReviewInfo&, std::function<void()> done) override {
        if (const ReviewPresenter& show = owner_.reviewPresenter(); show && owner_.interactive()) {
            // The panel may close on a later frame or at once; either way the answer is delivered by a poll.
            SocialSystem* owner = &owner_;
            // Captures the system, not this backend, so a panel still open when UseReview replaces
            // the backend can deliver its answer.
            show([owner, done = std::move(done)] { owner->Later(done); });
            return;
        }
        owner_.Later(std::move(done));
    }

private:
    SocialSystem& owner_;
    int tokens_ = 0;
};

class DesktopGameServices final : public GameServices {
public:
    explicit DesktopGameServices(SocialSystem& owner) : owner_(owner) {}
    void Authenticate(std::function<void(bool, const std::string&)> done) override {
        owner_.Later([done = std::move(done)] {
            Log::Info("game services: sign-in is not available on this platform");
            if (done) done(false, "not available on this platform");
        });
    }

private:
    SocialSystem& owner_;
};
}  // namespace

// The queue is not yet constructed when the backends receive *this, so their constructors may only
// store the reference.
SocialSystem::SocialSystem()
    : review_(std::make_unique<DesktopReview>(*this)), services_(std::make_unique<DesktopGameServices>(*this)) {}

SocialSystem::~SocialSystem() = default;

SocialSystem* SocialSystem::Current() { return Runtime::System<SocialSystem>(); }

void SocialSystem::OnInput() {
    if (later_.empty()) return;
    std::vector<std::function<void()>> due;
    // Swapping first lets an answer call Later without growing the vector being iterated.
    due.swap(later_);
    for (auto& answer : due)
        if (answer) answer();
}

}  // namespace fs
