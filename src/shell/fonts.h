// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace vw::shell {

// Registers the faces shipped with the program and sets the interface face: Inter when the
// system has it, else the platform's sans-serif face.
void installFonts(QApplication& app);

}  // namespace vw::shell
