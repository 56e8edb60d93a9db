#include "toolkit/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <string>

#include "toolkit/Control.h"

namespace toolkit {
namespace {

// The layouts were drawn for Qt's own default font, 9 pt at 96 dpi. In pixels, a screen scaled
// for HiDPI scales it as it scales the boxes; the desktop's own size (GNOME's Cantarell 11 is
// 15 px) would run the captions past their boxes.
constexpr int kLayoutPixelSize = 12;

// Consolas, which the value labels name, advances 0.55 of its size per character.
constexpr std::string_view kConsolas = "Consolas";
constexpr double kConsolasAdvance = 0.55;

// Where Consolas is not installed (Linux), the system's fixed-pitch font stands in. About a tenth
// wider at the same size, it takes the largest whole pixel size at which it advances no further
// than Consolas, so the values stay within the boxes drawn for Consolas.
void NarrowToConsolas(QFont& standIn) {
  const double size = QFontInfo(standIn).pixelSize();
  const double advance = QFontMetricsF(standIn).horizontalAdvance(QLatin1Char('0'));
  if (advance > kConsolasAdvance * size) standIn.setPixelSize(static_cast<int>(size * kConsolasAdvance * size / advance));
}

}  // namespace

QFont SystemFont() {
  QFont font = QGuiApplication::font();
  font.setPixelSize(kLayoutPixelSize);
  return font;
}

QFont FontOf(const Control& control) {
  QFont font;
  const std::string family = ValueOr<std::string>(control.StoredProperty("TextFont"), "System");
  const bool standIn = family != "System" && !QFontDatabase::hasFamily(QString::fromStdString(family));
  if (standIn)
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  else if (family != "System")
    font.setFamily(QString::fromStdString(family));
  font.setBold(ValueOr<bool>(control.StoredProperty("Bold"), false));
  const float size = ValueOr<float>(control.StoredProperty("TextSize"), 0);
  if (size > 0) {
    const bool pixels = ValueOr<TextUnitCode>(control.StoredProperty("TextUnit"), {}).code == 1;
    if (pixels)
      font.setPixelSize(static_cast<int>(size));
    else
      font.setPointSizeF(size);
  }
  if (standIn && family == kConsolas) NarrowToConsolas(font);
  return font;
}

bool IsFontKey(std::string_view key) {
  return key == "TextFont" || key == "TextSize" || key == "TextUnit" || key == "Bold";
}

}  // namespace toolkit
