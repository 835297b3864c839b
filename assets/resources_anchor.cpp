// SPDX-License-Identifier: GPL-3.0-or-later
// The asset library carries only compiled-in resources (logo and icons).
