/*
 * Carries one purchase at a time from request to answer. Purchase records it and calls the
 * backend's Begin, Finish turns it into a queued result, and Poll hands that to the callback. An
 * open purchase ends only through Finish, which empties open_, so a second answer finds nothing to
 * close.
 */
#include "platform/services/store.hpp"

#include "platform/core/log.hpp"

namespace fs {

const char* PurchaseOutcomeName(PurchaseOutcome outcome) {
    switch (outcome) {
        case PurchaseOutcome::Completed: return "completed";
        case PurchaseOutcome::Cancelled: return "cancelled";
        case PurchaseOutcome::Unavailable: return "unavailable";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unavailable";
}

// ---- the common part ----------------------------------------------------------------------------

void InAppStore::Purchase(const PurchaseRequest& request, PurchaseCallback done) {
    // The refusal is queued directly because Finish would close the purchase that is already open.
    if (open_) {
        ready_.push_back({{PurchaseOutcome::Unavailable, request, "another purchase is still open"}, std::move(done)});
        return;
    }
    ++serial_;
    // Both the serial and open_ must be set before Begin, which may read the serial or call Finish
    // at once, as UnavailableStore does.
    open_ = Open{request, std::move(done)};
    Begin(request);
}

void InAppStore::Cancel(std::string reason) { Finish(PurchaseOutcome::Cancelled, std::move(reason)); }

void InAppStore::SetPrompt(PurchasePrompt prompt) {
    // Swapping one prompt for another does not count as removal and leaves the open purchase
    // waiting.
    const bool removed = prompt_ && !prompt;
    prompt_ = std::move(prompt);
    if (removed) PromptRemoved();
}

void InAppStore::Finish(PurchaseOutcome outcome, std::string reason) {
    if (!open_) return;
    Open open = std::move(*open_);
    open_.reset();
    ready_.push_back({{outcome, std::move(open.request), std::move(reason)}, std::move(open.done)});
}

void InAppStore::Poll() {
    if (ready_.empty()) return;
    // A callback may start the next purchase; its answer waits for the next poll.
    std::vector<std::pair<PurchaseResult, PurchaseCallback>> due;
    due.swap(ready_);
    for (auto& [result, done] : due) {
        Log::Info("store (", mode(), "): ", result.request.productId, " ", PurchaseOutcomeName(result.outcome), ": ", result.reason);
        if (done) done(result);
    }
}

// ---- the backends -------------------------------------------------------------------------------

void UnavailableStore::Begin(const PurchaseRequest&) {
    Finish(PurchaseOutcome::Unavailable, "in-app purchases are off in this build (launch with --store simulated to try them)");
}

void SimulatedStore::Begin(const PurchaseRequest& request) {
    if (!prompt()) {
        Finish(PurchaseOutcome::Unavailable, "the simulated store has no confirmation panel to ask the player on");
        return;
    }
    // If purchase 1 is cancelled and purchase 2 begins, a late answer to the first carries 1
    // against serial 2 and is dropped. The busy check covers a repeated answer while the serial is
    // still the same.
    const int asked = serial();
    std::weak_ptr<SimulatedStore*> alive = self_;
    prompt()(request, [alive, asked](bool confirmed) {
        auto self = alive.lock();
        if (!self) return;
        SimulatedStore& store = **self;
        if (asked != store.serial() || !store.busy()) return;  // an answer to a purchase already closed
        if (confirmed) store.Finish(PurchaseOutcome::Completed, "confirmed on the simulated store");
        else store.Finish(PurchaseOutcome::Cancelled, "the player cancelled");
    });
}

// Harmless when nothing is open, since Finish then returns without queueing.
void SimulatedStore::PromptRemoved() { Finish(PurchaseOutcome::Cancelled, "the confirmation panel closed without an answer"); }

// Must accept the same names as MakeStore; a name known only here would give a null store, which
// StoreSystem's constructor turns into "off".
bool IsStoreMode(std::string_view mode) { return mode.empty() || mode == "off" || mode == "simulated"; }

std::unique_ptr<InAppStore> MakeStore(std::string_view mode) {
    if (mode.empty() || mode == "off") return std::make_unique<UnavailableStore>();
    if (mode == "simulated") return std::make_unique<SimulatedStore>();
    return nullptr;
}

// ---- the frame loop's part ----------------------------------------------------------------------

StoreSystem::StoreSystem(std::unique_ptr<InAppStore> store) : store_(store ? std::move(store) : MakeStore("off")) {}

InAppStore* StoreSystem::Current() {
    StoreSystem* system = Runtime::System<StoreSystem>();
    return system ? system->store_.get() : nullptr;
}

void StoreSystem::Use(std::unique_ptr<InAppStore> store) {
    if (!store) return;
    store->SetPrompt(store_->prompt());
    // Cancel only queues the answer, so Poll must run before the assignment destroys the old store
    // together with its undelivered results.
    store_->Cancel("the store was replaced");
    store_->Poll();
    store_ = std::move(store);
}

void StoreSystem::OnInput() { store_->Poll(); }

}  // namespace fs
