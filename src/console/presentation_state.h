// The screen scheme chosen by the colour question, and the pause unit.
#pragma once

#include <cstdint>

struct ScreenScheme {
  bool monochrome = true;   // no colours are ever set; only intensity changes
  int16_t base_delay = 500; // pause unit in milliseconds
};
