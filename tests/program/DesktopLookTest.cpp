// Both windows on a real desktop's fonts, measured with the installed fonts' own metrics: every
// caption whole in its box whatever interface font the desktop sets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <optional>
#include <string>

#include "hpu_parameters/WindowHPU.h"
#include "monitor/WindowMain.h"
#include "tests/support/CaseName.h"
#include "tests/support/ControlWidgets.h"
#include "tests/support/DesktopLook.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/program/StartedProgram.h"

namespace {

using toolkit::Ref;

// The controls that the main window does not show at start: the HPU's labels, and those hidden
// for the window's whole life. Shown here, their texts are measured as well.
constexpr const char* kMainHiddenAtStart[] = {
    "LabelName_Pression", "LabelValue_Pression", "LabelName_ModeHPU", "LabelValue_ModeHPU", "LabelName_Pitch",
    "LabelValue_Pitch",   "CheckBox1",           "PushButton1",       "TextField1",         "Label2",
    "CheckBox2"};

// The program started on the desktop's settings that a test sets first, its HPU window open, and
// every control of both windows shown.
class BothWindows : public ::testing::Test {
 protected:
  void Open() {
    program.emplace();
    main = single::WindowMain();
    for (const char* name : kMainHiddenAtStart) main->ControlAs<toolkit::RectControl>(name)->SetVisible(true);
    main->ChooseMenuItem("HPUEEPROM");
    hpu = toolkit::Window::OpenInstance(WindowHPU::kRegisteredName).Cast<WindowHPU>();
    ASSERT_FALSE(hpu.IsNil());
    hpu->LabelRead()->SetVisible(true);
  }
  void TearDown() override {
    if (!hpu.IsNil()) hpu->Close();
  }

  testing_support::TestEnvironment environment;
  std::optional<program_fixtures::StartedProgram> program;
  Ref<WindowMain> main;
  Ref<WindowHPU> hpu;
};

// A control's caption and the room its style leaves it; none for a control without one.
struct CaptionBox {
  QString caption;
  int room;
};

std::optional<CaptionBox> CaptionBoxOf(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return CaptionBox{label->text(), label->contentsRect().width()};
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  if (!button) return std::nullopt;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool checkBox = qobject_cast<const QCheckBox*>(button) != nullptr;
  const QRect room = widget.style()->subElementRect(
      checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
  return CaptionBox{button->text(), room.width()};
}

class CaptionsOnADesktopFont : public ::testing::WithParamInterface<testing_support::DesktopFontCase>,
                               public BothWindows {
 protected:
  void SetUp() override {
    if (const auto missing = GetParam().Missing()) GTEST_SKIP() << *missing;
    Open();
  }
  // Set before the windows are built, as the platform theme sets it before the program starts.
  testing_support::DesktopFont desktop{GetParam()};
};

TEST_P(CaptionsOnADesktopFont, EveryCaptionOfBothWindowsFitsItsBox) {
  int captions = 0;
  const auto measure = [&captions](const toolkit::Window& window) {
    for (const QWidget* widget : testing_support::ControlWidgets(window)) {
      const std::optional<CaptionBox> box = CaptionBoxOf(*widget);
      if (!box) continue;
      ++captions;
      EXPECT_LE(QFontMetricsF(widget->font()).horizontalAdvance(box->caption), box->room)
          << box->caption.toStdString();
    }
  };
  measure(*main);
  measure(*hpu);
  EXPECT_EQ(captions, 28) << "the main window's 20 labels, 3 check boxes and 2 buttons; the HPU window's label and "
                             "2 buttons";
}

INSTANTIATE_TEST_SUITE_P(Desktops, CaptionsOnADesktopFont,
                         ::testing::Values(testing_support::kCantarell11, testing_support::kSans10),
                         testing_support::NameOfCase);

}  // namespace
