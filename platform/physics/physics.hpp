#pragma once
// Everything game code needs from the physics layer.
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigidbody_2d.hpp"
