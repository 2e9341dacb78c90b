#pragma once
// The music tracks' recipes, for AudioClip's library: little songs written as step patterns (drums,
// bass, chords, an arpeggio and a lead line) and rendered into loops. A loop is rendered into a
// buffer that wraps at its length, so whatever still sounds at the end (a ringing note, an echo)
// carries on at the start: the loop plays as one unbroken piece, with no seam to click at.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fs::music_synth {

// Unhurried and bright: the menus.
std::vector<std::int16_t> MenuTheme();
// Driving, four on the floor, in A minor.
std::vector<std::int16_t> FightTheme();
// Half-time breakbeat with a saw lead, in D minor.
std::vector<std::int16_t> FightThemeTwo();

// How many samples each loop holds, known without rendering it.
std::size_t MenuThemeLength();
std::size_t FightThemeLength();
std::size_t FightThemeTwoLength();

}  // namespace fs::music_synth
