#pragma once
// In-app purchases. The game asks the store for one product at a time; the answer (completed,
// cancelled or unavailable, with a one-line reason) comes back through a callback on a later frame,
// delivered by the frame loop like any other outside event. Which backend answers is chosen at
// launch (--store off|simulated):
//   off        every request is answered "unavailable" and nothing is granted (the desktop default);
//   simulated  our own store for desktops and scripted runs: it asks the player through a
//              confirm/cancel question that the game puts on screen, and completes on "confirm".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/runtime.hpp"

namespace fs {

struct PurchaseRequest {
    int product = 0;         // the product's index in the game's own list
    std::string productId;   // the product's name at the store
    std::string title;       // what the player is buying, as the game shows it ("1000 COINS")
    std::string priceText;   // the price as the game shows it ("0.99 USD")
    float price = 0.0f;
};

enum class PurchaseOutcome { Completed, Cancelled, Unavailable };
const char* PurchaseOutcomeName(PurchaseOutcome outcome);  // "completed", "cancelled", "unavailable"

struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::Unavailable;
    PurchaseRequest request;
    std::string reason;  // one line
};

using PurchaseCallback = std::function<void(const PurchaseResult&)>;

// The seam between a store that asks the player itself and the game's screens: the game installs a
// prompt that shows the question for a request and calls `answer` once, with the player's choice.
using PurchaseAnswer = std::function<void(bool confirmed)>;
using PurchasePrompt = std::function<void(const PurchaseRequest& request, PurchaseAnswer answer)>;

class InAppStore {
public:
    virtual ~InAppStore() = default;
    virtual const char* mode() const = 0;

    // Starts a purchase. `done` is called exactly once, from a later frame, never from inside this
    // call. While one purchase is open another is answered "unavailable".
    void Purchase(const PurchaseRequest& request, PurchaseCallback done);
    bool busy() const { return open_.has_value(); }
    // Answers the open purchase "cancelled" (on the next Poll), e.g. when the game leaves the screen.
    void Cancel(std::string reason);

    // The game's confirmation question (null: none on screen). Taking the prompt away while it is
    // asking cancels the open purchase.
    void SetPrompt(PurchasePrompt prompt);
    const PurchasePrompt& prompt() const { return prompt_; }

    // Hands finished purchases to their callbacks; the store system calls this once a frame.
    void Poll();

protected:
    // The backend takes the open request; it answers with Finish, now or later.
    virtual void Begin(const PurchaseRequest& request) = 0;
    virtual void PromptRemoved() {}
    // The answer to the open request, delivered on the next Poll. Without an open request (an answer
    // that came too late) it does nothing.
    void Finish(PurchaseOutcome outcome, std::string reason);
    // Counts requests, so that a late answer can tell it belongs to an earlier one.
    int serial() const { return serial_; }

private:
    struct Open {
        PurchaseRequest request;
        PurchaseCallback done;
    };
    std::optional<Open> open_;
    std::vector<std::pair<PurchaseResult, PurchaseCallback>> ready_;
    PurchasePrompt prompt_;
    int serial_ = 0;
};

// The "off" backend: no store on this device.
class UnavailableStore final : public InAppStore {
public:
    const char* mode() const override { return "off"; }

protected:
    void Begin(const PurchaseRequest& request) override;
};

// The "simulated" backend: the player's confirmation on the game's prompt is the payment.
class SimulatedStore final : public InAppStore {
public:
    const char* mode() const override { return "simulated"; }

protected:
    void Begin(const PurchaseRequest& request) override;
    void PromptRemoved() override;

private:
    // The game may keep an answer past the store's life (a backend replaced mid-question).
    std::shared_ptr<SimulatedStore*> self_ = std::make_shared<SimulatedStore*>(this);
};

// "off" or "simulated"; null for any other name. An empty name is the platform's default ("off").
std::unique_ptr<InAppStore> MakeStore(std::string_view mode);
bool IsStoreMode(std::string_view mode);

// Owns the run's store and polls it at the input step of every frame.
class StoreSystem final : public Subsystem {
public:
    explicit StoreSystem(std::unique_ptr<InAppStore> store);
    // The store of the current run; null without a runtime or without a store system.
    static InAppStore* Current();

    InAppStore& store() { return *store_; }
    // Replaces the backend; the game's prompt moves over, and a request still open on the old one is
    // answered "cancelled" at once.
    void Use(std::unique_ptr<InAppStore> store);
    void OnInput() override;

private:
    std::unique_ptr<InAppStore> store_;
};

}  // namespace fs
