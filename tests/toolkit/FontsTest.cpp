// The fonts that layout records name, measured with the installed fonts' own metrics: a stand-in
// for a font that is not installed keeps to the widths the layout was drawn for, and the system
// font is the desktop's family at the size the layouts were drawn for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <memory>
#include <ostream>
#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/DesktopLook.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Controls.h"
#include "toolkit/LayoutRecords.h"
#include "toolkit/Window.h"

namespace {

using namespace toolkit::layout;

// One label with its text in a box of the given width, as a layout table builds it.
class OneLabelWindow : public toolkit::Window {
 public:
  OneLabelWindow(Font font, int32_t width, std::string text)
      : toolkit::Window("OneLabelWindow"), font_(font), width_(width), text_(std::move(text)) {}
  void Layout() override {
    SetProperties(toolkit::PropertyRecordBuilder().Int("Width", 300).Int("Height", 60).Bool("Visible", true).Bytes());
  }
  void CreateControls() override {
    BuildControl<toolkit::Label>("Label", VisibleControl("Label", {.left = 10, .top = 10, .width = width_, .height = 20},
                                                         VisibleState::Shown, TabStop::None, font_)
                                              .Text("Text", text_)
                                              .Bytes());
  }
  const QLabel& Shown() const { return *ContentWidget()->findChild<QLabel*>(); }

 private:
  Font font_;
  int32_t width_;
  std::string text_;
};

struct StandInCase {
  const char* name;
  float pixels;
  const char* text;  // the widest the program shows at that size
  friend void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }
};

class ConsolasStandIn : public ::testing::TestWithParam<StandInCase> {
 protected:
  testing_support::TestEnvironment environment;
};

// The value labels name Consolas, which Linux does not have; its stand-in is sized to advance as
// far as Consolas does (0.55 of the size), so the text fits the 101 px box drawn for it.
TEST_P(ConsolasStandIn, AdvancesAsFarAsConsolasSoTheTextFitsItsBox) {
  const StandInCase& c = GetParam();
  auto window = std::make_shared<OneLabelWindow>(Font{.family = "Consolas", .size = c.pixels, .unit = 1, .bold = true},
                                                 101, c.text);
  window->Construct();
  const QLabel& label = window->Shown();
  const QFontMetricsF metrics(label.font());
  const double consolas = 0.55 * c.pixels;
  EXPECT_LE(metrics.horizontalAdvance(QLatin1Char('0')), consolas) << QFontInfo(label.font()).family().toStdString();
  EXPECT_GE(metrics.horizontalAdvance(QLatin1Char('0')), 0.9 * consolas) << "made no smaller than it must be";
  EXPECT_LE(metrics.horizontalAdvance(label.text()), label.contentsRect().width());
  window->Close();
}

INSTANTIATE_TEST_SUITE_P(ValueLabels, ConsolasStandIn,
                         ::testing::Values(StandInCase{"PitchAt16Pixels", 16, "pitch moins"},
                                           StandInCase{"SevenCharactersAt24Pixels", 24, "6553.50"}),
                         testing_support::NameOfCase);

class SystemFont : public ::testing::TestWithParam<testing_support::DesktopFontCase> {
 protected:
  testing_support::TestEnvironment environment;
};

// Whatever size the desktop sets, a caption in the system font keeps the desktop's family at the
// size the layouts were drawn for: Qt's own default, 9 pt at 96 dpi.
TEST_P(SystemFont, IsTheDesktopsFamilyAtTheSizeTheLayoutsWereDrawnFor) {
  if (const auto missing = GetParam().Missing()) GTEST_SKIP() << *missing;
  const testing_support::DesktopFont desktop(GetParam());
  auto window = std::make_shared<OneLabelWindow>(Font{}, 127, "Charging Current(A)");
  window->Construct();
  const QFontInfo shown(window->Shown().font());
  EXPECT_EQ(shown.family(), QFontInfo(QApplication::font()).family());
  EXPECT_EQ(shown.pixelSize(), 12);
  window->Close();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SystemFont,
                         ::testing::Values(testing_support::kCantarell11, testing_support::kSans10),
                         testing_support::NameOfCase);

}  // namespace
