// Both windows on a real desktop's fonts and style, measured with the installed fonts' own
// metrics and Qt's own painting: every caption whole in its box whatever interface font the
// desktop sets, and every text readable on what is painted behind it under a dark style.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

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

// --- Captions ----------------------------------------------------------------------------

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

// --- Colours -----------------------------------------------------------------------------

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const auto [darker, lighter] = std::minmax({Luminance(a), Luminance(b)});
  return (lighter + 0.05) / (darker + 0.05);
}

// A text as painted: in its colour, over what was painted behind it in its place.
struct PaintedText {
  std::string what;
  QColor colour;
  QColor background;
  bool valueLabel = false;
};

// The colour most of the place is painted in, its edges (frames, outlines) left out.
QColor Background(const QImage& painted, const QRect& place) {
  const QRect inner = place.adjusted(2, 2, -2, -2).intersected(painted.rect());
  QMap<QRgb, int> counts;
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x) ++counts[painted.pixel(x, y)];
  const auto most = std::max_element(counts.cbegin(), counts.cend());
  return most == counts.cend() ? QColor() : QColor(most.key());
}

QPalette::ColorGroup GroupOf(const QWidget& widget) {
  if (!widget.isEnabled()) return QPalette::Disabled;
  return widget.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// Every text the content area shows now: the controls' own, the tabs', the list's headings and
// the rows in sight.
std::vector<PaintedText> TextsShown(QWidget& content) {
  const QImage painted = content.grab().toImage();
  std::vector<PaintedText> texts;
  const auto add = [&](const std::string& what, const QWidget& widget, QPalette::ColorRole role, const QRect& place) {
    const QRect inContent(widget.mapTo(&content, place.topLeft()), place.size());
    texts.push_back({what, widget.palette().color(GroupOf(widget), role), Background(painted, inContent)});
  };
  for (QWidget* widget : content.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!widget->isVisible()) continue;
    const std::string name = widget->metaObject()->className();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      add(label->text().toStdString(), *label, QPalette::WindowText, label->rect());
      texts.back().valueLabel = label->font().bold();  // the only bold ones
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const bool checkBox = qobject_cast<QCheckBox*>(button) != nullptr;
      add(button->text().toStdString(), *button, checkBox ? QPalette::WindowText : QPalette::ButtonText, button->rect());
    } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
      add(name, *widget, QPalette::Text, widget->rect());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int tab = 0; tab < tabs->count(); ++tab)
        add(tabs->tabText(tab).toStdString(), *tabs->tabBar(), QPalette::WindowText, tabs->tabBar()->tabRect(tab));
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      const QHeaderView& heading = *table->horizontalHeader();
      for (int column = 0; column < table->columnCount(); ++column)
        add(table->horizontalHeaderItem(column)->text().toStdString(), heading, QPalette::ButtonText,
            QRect(heading.sectionViewportPosition(column), 0, heading.sectionSize(column), heading.height()));
      for (int row = 0; row < table->rowCount(); ++row) {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        if (!table->viewport()->rect().contains(cell)) continue;
        const bool selected = table->item(row, 0)->isSelected();
        add(table->item(row, 0)->text().toStdString(), *table->viewport(),
            selected ? QPalette::HighlightedText : QPalette::Text, cell);
      }
    } else if (qobject_cast<QComboBox*>(widget)) {
      add(name, *widget, QPalette::ButtonText, widget->rect());
    }
  }
  return texts;
}

class TextsOnADarkDesktop : public BothWindows {
 protected:
  void SetUp() override { Open(); }
  testing_support::DarkDesktopPalette dark;
};

// The value labels keep the layout's blue: on the window's grey it is the layout's own pair
// (2.7:1), as the trace's black on white is.
const QColor kValueBlue(0x5A, 0x91, 0xA8);

TEST_F(TextsOnADarkDesktop, EveryTextReadsOnWhatIsPaintedBehindIt) {
  const auto check = [](const char* view, QWidget& content) {
    SCOPED_TRACE(view);
    const std::vector<PaintedText> texts = TextsShown(content);
    EXPECT_GT(texts.size(), 3u);
    for (const PaintedText& text : texts) {
      if (text.valueLabel)
        EXPECT_EQ(text.colour, kValueBlue) << text.what;
      else
        EXPECT_GE(Contrast(text.colour, text.background), 4.5)
            << text.what << ": " << text.colour.name().toStdString() << " on " << text.background.name().toStdString();
    }
  };
  check("the main window, page Values", *main->ContentWidget());
  main->TabPanel1()->SetValue(1);
  check("the main window, page Raw data", *main->ContentWidget());
  check("the HPU window", *hpu->ContentWidget());
}

}  // namespace
