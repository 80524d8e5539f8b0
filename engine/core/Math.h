#pragma once

#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kw {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kRadiansToDegrees = 180 / kPi;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
// Red, green, blue, alpha; 0 to 1, or above 1 for over-bright colours.
using Color = glm::vec4;

// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat QuatFromEulerDegrees(Vec3 degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of the above.
Vec3 EulerDegreesFromQuat(Quat q);

}  // namespace kw
