#pragma once
// The sound's worker: a thread of its own that runs the jobs handed to it one after another
// (synthesising a track, converting it for the device), so that a long one never stalls a frame.
#include <functional>

namespace fs {

// Hands `job` to the worker and returns at once. False, with the job dropped, when no thread could
// be had: the caller does the work itself.
bool RunOnAudioWorker(std::function<void()> job);

}  // namespace fs
