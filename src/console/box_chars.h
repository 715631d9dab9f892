// Code page 437 characters the screens draw with: box-drawing rules and
// corners, arrows and the logo's block. Names say the lines they join:
// SINGLE_V_DOUBLE_RIGHT is a single vertical line with a double line to its
// right.
#pragma once

#include <cstdint>

inline constexpr uint8_t ARROW_DOWN = 25;
inline constexpr uint8_t ARROW_RIGHT = 26;
inline constexpr uint8_t SINGLE_V = 179;
inline constexpr uint8_t SINGLE_V_DOUBLE_LEFT = 181;
inline constexpr uint8_t SINGLE_DOUBLE_TOP_RIGHT = 184;
inline constexpr uint8_t DOUBLE_V_LEFT = 185;
inline constexpr uint8_t DOUBLE_V = 186;
inline constexpr uint8_t DOUBLE_TOP_RIGHT = 187;
inline constexpr uint8_t DOUBLE_BOTTOM_RIGHT = 188;
inline constexpr uint8_t DOUBLE_SINGLE_BOTTOM_RIGHT = 189;
inline constexpr uint8_t SINGLE_DOUBLE_BOTTOM_RIGHT = 190;
inline constexpr uint8_t SINGLE_TOP_RIGHT = 191;
inline constexpr uint8_t SINGLE_BOTTOM_LEFT = 192;
inline constexpr uint8_t SINGLE_H = 196;
inline constexpr uint8_t SINGLE_V_DOUBLE_RIGHT = 198;
inline constexpr uint8_t DOUBLE_BOTTOM_LEFT = 200;
inline constexpr uint8_t DOUBLE_TOP_LEFT = 201;
inline constexpr uint8_t DOUBLE_V_RIGHT = 204;
inline constexpr uint8_t DOUBLE_H = 205;
inline constexpr uint8_t DOUBLE_V_SINGLE_BOTTOM_LEFT = 211;
inline constexpr uint8_t SINGLE_DOUBLE_BOTTOM_LEFT = 212;
inline constexpr uint8_t SINGLE_DOUBLE_TOP_LEFT = 213;
inline constexpr uint8_t DOUBLE_V_SINGLE_TOP_LEFT = 214;
inline constexpr uint8_t SINGLE_BOTTOM_RIGHT = 217;
inline constexpr uint8_t SINGLE_TOP_LEFT = 218;
inline constexpr uint8_t UPPER_HALF_BLOCK = 223;
