#pragma once
// The ad layer's screens and the menu's service panels.
//
// EnsureAdsLayer() builds, once per launch, the kept-across-scenes canvas "AdsLayer" that holds the
// AdsManager (which fetches the remote configuration from --config-url / settings.json
// "remoteConfigUrl") and what the simulated ad layer draws over every scene: "AdInterstitial",
// "AdRewarded" (with "txtAdTimer"), the close button "AdClose" and the bottom strip "AdBanner".
// Calling it again while the AdsManager lives does nothing.
//
// BuildAdsPanels(root) builds under the menu canvas's root the panels the configuration switches on
// ("Panelfeedpack", "PanelMoreGame", "PanelIsusspend"), hands them to the AdsManager, and adds the
// rating panel ("RateUs/RateUsWindow"), the social window ("SocialPanel/faceWindow" with "btnShare",
// "btnInvite" and their covers "blockShare", "blockInvite"), the review prompt and the sign-in.
namespace fs {

class AdsManager;
class Transform;

AdsManager& EnsureAdsLayer();
void BuildAdsPanels(Transform& menuCanvasRoot);

}  // namespace fs
