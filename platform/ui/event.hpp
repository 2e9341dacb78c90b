#pragma once
// A list of listeners, as buttons, sliders and tweens expose them (onClick.AddListener(...)).
#include <functional>
#include <utility>
#include <vector>

namespace fs {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Listeners added while this runs are called from the next Invoke on.
    void Invoke(Args... args) {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            Listener l = listeners_[i];  // a listener may clear the list
            if (l) l(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace fs
