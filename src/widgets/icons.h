// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface's own line icons, drawn on a 24 × 24 grid and coloured at use.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vw::app {

enum class Icon {
  Dashboard,
  Projects,
  Simulations,
  Library,
  Chip,
  Learn,
  Templates,
  Reports,
  Settings,
  Plus,
  Pulse,
  CircleCheck,
  OpenFolder,
  Download,
  Upload,
  Play,
  Pencil,
  Trash,
  Search,
  Check,
  Cross,
  ArrowLeft,
  Share,
  Refresh,
  ExternalLink,
  Alert,
  BookOpen,
  Document,
  Person,
  Palette,
  Flask,
  Database,
  Keyboard,
  Info,
  Moon,
  Sun,
  ChevronRight,
  Pointer,
  RotateClockwise,
  RotateCounterClockwise,
  Move,
  Undo,
  Redo,
  ZoomIn,
  ZoomOut,
  Help,
  Monitor,
  ChevronLeft,
  Bulb,
  Cable,
};

QPixmap iconPixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);
// The icon at one and two device pixels per point, for buttons.
QIcon iconSet(Icon icon, const QColor& color, int size = 18);

}  // namespace vw::app
