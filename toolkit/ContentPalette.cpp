#include "toolkit/ContentPalette.h"

namespace toolkit {
namespace {

constexpr QRgb kLightWindow = 0xEFEFEF;

QColor Mix(const QColor& a, const QColor& b, double shareOfA) {
  const auto channel = [shareOfA](int x, int y) { return static_cast<int>(shareOfA * x + (1 - shareOfA) * y + 0.5); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

}  // namespace

QPalette ContentPalette(std::optional<Colour> background) {
  const QColor window = background ? QColor(background->red, background->green, background->blue) : QColor(kLightWindow);
  // Every role from the one colour: text black on a light window (white on a dark one), fields
  // white, buttons in the window's colour.
  QPalette palette(window);
  // Qt's disabled text, the window's colour at half its value, reads at under 4:1; this grey still
  // tells a control that is off, at 5:1.
  const QColor disabledText = Mix(palette.color(QPalette::Active, QPalette::WindowText), window, 0.6);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabledText);
  return palette;
}

}  // namespace toolkit
