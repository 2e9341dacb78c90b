#pragma once
// The settings: the options screen's contents, and the music and sound objects of the menu and of
// every fight scene.

namespace fs {

class Transform;

// Fills the menu's full-screen options object: the music, sound and vibration switches, the game
// speed slider, the joystick side panel and the back button (click_Back_Options). The notice card
// the menu made for it is hidden.
void BuildOptionsScreen(Transform& screen);

// The menu's music (a random pick of the menu tracks, looped) and its settings applier, which the
// menu's start applies.
void BuildMenuAudio();

// A fight's music (a random pick of the fight tracks, from the end of the countdown), the countdown
// tick, and the settings applier, which applies the saved switches before the fight's first frame.
void BuildFightAudio();

}  // namespace fs
