#pragma once
// The interface's own line icons, drawn on a 24 × 24 grid and coloured at use.

#include <QColor>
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
};

QPixmap iconPixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace vw::app
