#pragma once
// The menu's daily reward window and the watch-video gift: their data (content/data/daily.json) and
// their builders.
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

class Button;
class Transform;

struct DailyDay {
    std::string name;  // shown on the day's button, and the key of its collected flag: keep it stable
    int coins = 0;
};

struct DailyContent {
    std::vector<DailyDay> days;  // the cycle, in order
    int videosPerDay = 3;        // watch-video grants allowed per day
    float rollStepSeconds = 0.08f;  // real time between two steps of the coin roll
};

// Reads daily.json. False with one line naming the file, the entry and the field when the data is
// bad; what was read before stays in place then.
bool LoadDailyData(const std::string& path, std::string& error);
// The same from a content folder (its data/daily.json), with the read-outs for scripted runs.
bool RegisterDailyContent(const std::string& contentDir, std::string& error);
const DailyContent& DailyData();

// Under the menu canvas's root: "DailyReward" holding the DailyManager and its window "winDaily"
// (one button per day, "clickBackDaily", "rateApp"). Build it after the booster shop, whose coin
// counter it refreshes, and after the StartManager.
void BuildDailyWindow(Transform& menuCanvasRoot);
// Under the menu canvas's root: "WatchVideo" holding the PanelWatchVideo, its panel "goPanel" (the
// three digits, "click_ButtonGet", "clickBack") and its reward banner.
void BuildWatchVideoPanel(Transform& menuCanvasRoot);
// The gift icon "OnCLickQua" that opens the watch-video panel, with its highlight and its two
// overlays. Build it after BuildWatchVideoPanel.
Button& BuildGiftButton(Transform& parent, Vector2 anchor, Vector2 pos);

}  // namespace fs
