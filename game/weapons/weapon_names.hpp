#pragma once
// The texts of the layers, tags, child names and templates the weapons compare. They must match
// content/data/settings.json and the weapon templates.
namespace fs::weapon_names {

inline constexpr const char* PlayerWeapon = "PlayerWeapon";
inline constexpr const char* EnemyWeapon = "EnemyWeapon";
inline constexpr const char* WeaponLimit = "WeaponLimit";
inline constexpr const char* PlayerHitZone = "PlayerHitZone";
inline constexpr const char* EnemyHitZone = "EnemyHitZone";
inline constexpr const char* FreeHitZone = "FreeHitZone";
inline constexpr const char* SensorLayer = "WeaponSensor";
inline constexpr const char* Boundary = "Boundary";
inline constexpr const char* PlayerBullet = "PlayerBullet";
inline constexpr const char* EnemyBullet = "EnemyBullet";
inline constexpr const char* BulletStop = "BulletStop";  // the arena's trigger that ends bullets

inline constexpr const char* HitZone = "HitZone";
inline constexpr const char* Sensor = "Sensor";
inline constexpr const char* WeaponPoint = "WeaponPoint";
inline constexpr const char* GripAid = "GripAid";
inline constexpr const char* Bullet = "Bullet";
inline constexpr const char* Muzzle = "Muzzle";

}  // namespace fs::weapon_names
