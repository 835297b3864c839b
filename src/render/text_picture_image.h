// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a TextPicture (text drawn into an image) with QPainter.

#include <QImage>

#include "scene/scene.h"

namespace vw {

// The picture's face when the system has it, else a monospace fallback.
QImage paintTextPicture(const TextPicture& picture);

}  // namespace vw
