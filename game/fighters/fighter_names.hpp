#pragma once
// The texts of the tags, layers, part names and labels that the fighters' rules compare. They must
// match content/data/settings.json and the fighter templates.
namespace fs::fighter_names {

// Sides and roles.
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* PlayerAttack = "PlayerAttack";
inline constexpr const char* EnemyAttack = "EnemyAttack";
inline constexpr const char* PlayerPart = "PlayerPart";
inline constexpr const char* EnemyPart = "EnemyPart";
inline constexpr const char* Head = "Head";
inline constexpr const char* Leg = "Leg";
inline constexpr const char* Hand = "Hand";
inline constexpr const char* FlipTag = "Neck";
inline constexpr const char* PartnerTag = "Partner";
inline constexpr const char* Weapon = "Weapon";
inline constexpr const char* HitZoneActive = "HitZoneActive";
inline constexpr const char* HitZoneIdle = "HitZoneIdle";
inline constexpr const char* Outline = "Outline";
inline constexpr const char* ReviveLayer = "ReviveLayer";

// Children of a fighter's root.
inline constexpr const char* PlayerCore = "PlayerCore";
inline constexpr const char* EnemyCore = "EnemyCore";
inline constexpr const char* CorePart = "CorePart";
inline constexpr const char* BoxerCore = "BoxerCore";
inline constexpr const char* CoreLinked = "CoreLinked";
inline constexpr const char* StiffJointPart = "StiffJointPart";
inline constexpr const char* LimbMain = "LimbMain";
inline constexpr const char* LimbMainLower = "LimbMainLower";
inline constexpr const char* LimbDual = "LimbDual";
inline constexpr const char* LimbDualLower = "LimbDualLower";
inline constexpr const char* LimbA = "LimbA";
inline constexpr const char* LimbAPartner = "LimbAPartner";
inline constexpr const char* LimbB = "LimbB";
inline constexpr const char* LimbBPartner = "LimbBPartner";
inline constexpr const char* TipPoint = "TipPoint";

// Templates made at run time.
inline constexpr const char* AttachmentA = "AttachmentA";
inline constexpr const char* AttachmentB = "AttachmentB";
inline constexpr const char* LimbAttachment = "LimbAttachment";
inline constexpr const char* CoreAttachment = "CoreAttachment";
inline constexpr const char* LimbMarker = "LimbMarker";
inline constexpr const char* LimbMarkerDual = "LimbMarkerDual";

// Keys of the hit-text pieces in the strings table.
inline constexpr const char* HeadStrikeLabel = "HeadStrikeLabel";
inline constexpr const char* HeadButtLabel = "HeadButtLabel";
inline constexpr const char* TextSeparator = "TextSeparator";

}  // namespace fs::fighter_names
