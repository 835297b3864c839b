// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/scene.h"

namespace vw {

// Glows, puffs and board tints: transparent, no depth writes, outside tone mapping.
inline UnlitMaterial glowMaterial(Color color, bool additive, double opacity = 1) {
  UnlitMaterial m;
  m.color = color;
  m.opacity = opacity;
  m.transparent = true;
  m.additive = additive;
  m.depthWrite = false;
  m.toneMapped = false;
  return m;
}

}  // namespace vw
