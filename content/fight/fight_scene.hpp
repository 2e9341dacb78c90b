#pragma once
// The fight scene that every level, the endless scene and the two-player scenes are built on: the
// camera with its zoom and slow motion, the sky and the walled arena, the HUD, the controller with its
// end, pause and mission screens, the fade and the old-TV overlay. Tuned by content/data/fight.json.
#include <string>

#include "platform/core/math.hpp"

namespace fs {

class FadeScript;
class GUIManager;
class Transform;
struct FightSceneData;

struct FightSceneSettings {
    bool endless = false;
    bool twoPlayer = false;
    bool boxer = false;
    const FightSceneData* data = nullptr;  // a level's own arena and camera; null: fight.json's
    bool spawnSmooth = false;  // reinforcements come one by one once the scene's enemies are down
};

struct FightSceneData {
    // Camera tunables.
    float ortgSizeMin = 8.0f;
    float ortgSizeMax = 13.0f;
    float ortgSizeNormal = 11.5f;
    float timeScale = 1.0f;
    float smooth = 0.01f;
    float speedZoomOut = 4.0f;
    bool stopcam = false;
    // Hit slow motion: its time scale, and how long it lasts after the last hit (real seconds).
    float timeSacleOnHit = 0.05f;
    float realtimeCDOnHit = 0.2f;
    // Arena.
    float arenaWidth = 30.0f;
    float arenaHeight = 16.0f;
    float wallThickness = 2.0f;
    // The floor lies half the height below the centre line; data give heights above the floor.
    float floorY() const { return -arenaHeight * 0.5f; }
    Vector2 AboveFloor(Vector2 p) const { return {p.x, floorY() + p.y}; }
    Color floorColor{0.23f, 0.2f, 0.3f, 1};
    Color wallColor{0.17f, 0.15f, 0.24f, 1};
    Color skyTop{0.2f, 0.3f, 0.52f, 1};
    Color skyBottom{0.98f, 0.62f, 0.42f, 1};
    // The old-TV overlay's fade.
    float oldTvFrom = 0.85f;
    float oldTvTo = 0.0f;
    float oldTvDuration = 0.7f;
};

// Reads content/data/fight.json. False with one line naming the file and the field on bad data.
bool LoadFightSceneData(const std::string& path, std::string& error);
const FightSceneData& FightData();

// Builds the scene's objects (call from a scene builder).
void BuildFightScene(const FightSceneSettings& settings);

// A full-screen fade with its click blocker, on a canvas of its own (under `parent` when given).
FadeScript& BuildFadeCanvas(int sortingOrder, Transform* parent = nullptr);

// The controller being built, for the screens that hand it their buttons; null outside a build.
GUIManager* gui_manager_ptr();

}  // namespace fs
