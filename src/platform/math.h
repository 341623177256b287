// Maths the behaviours use: 3D vectors with the engine's approximate equality,
// RGBA colours, move-towards, the two roundings and the "0" number format.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace tw {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }

  // Approximate, as the engine compares positions: equal when the squared
  // distance is below 1e-10. Use Exact() for bitwise comparison.
  constexpr bool operator==(Vec3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  constexpr bool Exact(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }

  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // Steps from `from` to `to` by at most `maxStep`, landing exactly on `to`
  // when it is within reach.
  static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float sq = d.SqrMagnitude();
    if (sq == 0 || (maxStep >= 0 && sq <= maxStep * maxStep)) return to;
    float len = std::sqrt(sq);
    return from + d / len * maxStep;
  }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA written as a hex literal with `alpha` separate.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
  }
  static Color Lerp(Color a, Color b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
};

float MoveTowards(float from, float to, float maxStep);
float Clamp01(float v);
float Lerp(float a, float b, float t);

// Rounds halves to the even neighbour (12.5 -> 12, 13.5 -> 14): stored whole
// numbers, the fail screen's score and the loader's percentage.
int RoundToInt(float v);

// The live score label's "0" format: whole number, halves away from zero,
// after cutting the float to 7 significant digits; never "-0".
std::string FormatWhole(float v);

}  // namespace tw
