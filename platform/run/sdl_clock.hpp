#pragma once
// The real clock of a windowed game: SDL's performance counter.
#include "platform/core/time.hpp"

namespace fs {

class SdlClock final : public Clock {
public:
    SdlClock();
    double Now() override;

private:
    double frequency_;
};

}  // namespace fs
