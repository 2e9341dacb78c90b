#pragma once
// Runs a piece of work on a thread with a deliberately small stack and waits for it: work whose stack
// use grows with the amount of content crashes here long before it would on a real device.
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace fs::test {

inline void RunOnSmallStack(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, bytes) != 0) {
        pthread_attr_destroy(&attr);
        throw std::runtime_error("the stack size was refused");
    }
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    pthread_t thread;
    const int made = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attr);
    if (made != 0) throw std::runtime_error("the small-stack thread could not be started");
    pthread_join(thread, nullptr);
}

}  // namespace fs::test
