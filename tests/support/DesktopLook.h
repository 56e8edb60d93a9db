#pragma once
// The desktop's interface font and palette, set for a test's length on the application as Qt's
// platform theme sets them, and put back after.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QString>
#include <optional>
#include <ostream>
#include <string>

namespace testing_support {

// An interface font as a desktop's settings name it ("Cantarell 11"). A generic name (Sans) is
// one that fontconfig always resolves to some installed family.
struct DesktopFontCase {
  const char* name;
  const char* family;
  double points;
  bool generic = false;

  // Why the case cannot run here: its family is not installed.
  std::optional<std::string> Missing() const {
    if (generic || QFontDatabase::hasFamily(QString::fromUtf8(family))) return std::nullopt;
    return std::string(family) + " is not installed (scripts/install-deps.sh test installs it)";
  }
  friend void PrintTo(const DesktopFontCase& c, std::ostream* os) { *os << c.name; }
};

inline const DesktopFontCase kCantarell11{"Cantarell11", "Cantarell", 11};  // GNOME's default (fonts-cantarell)
inline const DesktopFontCase kSans10{"Sans10", "Sans", 10, true};           // DejaVu Sans on Debian

class DesktopFont {
 public:
  explicit DesktopFont(const DesktopFontCase& desktop) : saved_(QApplication::font()) {
    QFont font(QString::fromUtf8(desktop.family));
    font.setPointSizeF(desktop.points);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

 private:
  QFont saved_;
};

// A dark desktop style's palette, as GNOME's dark style has it: white text on dark grey windows
// and buttons, black fields, a light grey for the text of a control that is off.
class DarkDesktopPalette {
 public:
  DarkDesktopPalette() : saved_(QApplication::palette()) {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      dark.setColor(QPalette::Disabled, role, QColor(0x91, 0x91, 0x90));
    QApplication::setPalette(dark);
  }
  ~DarkDesktopPalette() { QApplication::setPalette(saved_); }
  DarkDesktopPalette(const DarkDesktopPalette&) = delete;
  DarkDesktopPalette& operator=(const DarkDesktopPalette&) = delete;

 private:
  QPalette saved_;
};

}  // namespace testing_support
