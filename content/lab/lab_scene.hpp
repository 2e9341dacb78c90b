#pragma once
// A small developer scene for scripted runs of the engine itself: a counter kept in the saved
// preferences, a timed routine, a date read-out, and (with the UI layer) a button and a text.
namespace fs {
void RegisterScenarioLab();
}
