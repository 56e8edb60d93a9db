// Labels and the trace change with every frame; their widgets follow at the next refresh with
// the latest value (a hidden one once it shows), while the controls hold every change at once.
#include "toolkit/WidgetRefresh.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ControlWidgets.h"
#include "tests/support/QtLoop.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Controls.h"
#include "toolkit/LayoutRecords.h"
#include "toolkit/Window.h"

namespace {

using namespace toolkit::layout;

constexpr int kRefreshInterval = 1000 / toolkit::kWidgetRefreshesPerSecond;

// Runs the event loop for longer than one refresh interval.
void LetARefreshPass() { testing_support::RunQtLoopFor(2 * kRefreshInterval); }

// Two labels on the window, and a trace on the second page of a tab panel, behind the first.
class MeterWindow : public toolkit::Window {
 public:
  MeterWindow() : toolkit::Window("MeterWindow") {}
  void Layout() override {
    SetProperties(toolkit::PropertyRecordBuilder().Int("Width", 400).Int("Height", 260).Bool("Visible", true).Bytes());
  }
  void CreateControls() override {
    BuildControl<toolkit::TabPanel>(
        "Tabs", UnboundControl("Tabs", {.left = 0, .top = 60, .width = 400, .height = 200}, VisibleState::Shown)
                    .Text("TabDefinition", "Values\rRaw data")
                    .Int("Value", 0)
                    .Bytes());
    const auto label = [&](const char* name, int32_t top) {
      BuildControl<toolkit::Label>(name, VisibleControl(name, {.left = 10, .top = top, .width = 80, .height = 16},
                                                        VisibleState::Shown, TabStop::None)
                                             .Text("Text", "0")
                                             .Bytes());
    };
    label("First", 10);
    label("Second", 30);
    BuildControl<toolkit::TextArea>(
        "Trace", VisibleControl("Trace", {.left = 10, .top = 100, .width = 380, .height = 100, .page = {"Tabs", 2}},
                                VisibleState::Shown, TabStop::Yes)
                     .Bool("ReadOnly", true)
                     .Bytes());
  }
};

// Runs a reaction each time a widget is painted, before the widget paints.
class OnPaint : public QObject {
 public:
  OnPaint(QWidget& widget, std::function<void()> painting) : painting_(std::move(painting)) {
    widget.installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) painting_();
    return false;
  }

 private:
  std::function<void()> painting_;
};

class WidgetRefresh : public ::testing::Test {
 protected:
  void TearDown() override { window->Close(); }

  static std::shared_ptr<MeterWindow> Constructed() {
    auto window = std::make_shared<MeterWindow>();
    window->Construct();
    return window;
  }
  // The widgets of the controls, in creation order.
  QWidget* WidgetNumber(int index) const { return testing_support::ControlWidgets(*window).at(index); }

  testing_support::TestEnvironment environment;
  std::shared_ptr<MeterWindow> window = Constructed();
  toolkit::Ref<toolkit::TabPanel> tabs = window->ControlAs<toolkit::TabPanel>("Tabs");
  toolkit::Ref<toolkit::Label> first = window->ControlAs<toolkit::Label>("First");
  toolkit::Ref<toolkit::Label> second = window->ControlAs<toolkit::Label>("Second");
  toolkit::Ref<toolkit::TextArea> trace = window->ControlAs<toolkit::TextArea>("Trace");
  QLabel& shownFirst = *static_cast<QLabel*>(WidgetNumber(1));
  QLabel& shownSecond = *static_cast<QLabel*>(WidgetNumber(2));
  QPlainTextEdit& shownTrace = *static_cast<QPlainTextEdit*>(WidgetNumber(3));
};

TEST_F(WidgetRefresh, ManyChangesReachTheWidgetAsTheLatestOneAtTheNextRefresh) {
  LetARefreshPass();

  for (int i = 1; i <= 100; ++i) {
    first->SetText(std::to_string(i));
    trace->SetText("line " + std::to_string(i) + "\n");
  }
  EXPECT_EQ(first->Text(), "100");
  EXPECT_EQ(trace->Text(), "line 100\n");
  EXPECT_EQ(shownFirst.text(), "0") << "the widget waits for the refresh";

  LetARefreshPass();
  EXPECT_EQ(shownFirst.text(), "100");
  EXPECT_EQ(shownTrace.toPlainText(), "") << "the trace's page is behind the first page";

  tabs->SetValue(1);
  EXPECT_EQ(shownTrace.toPlainText(), "line 100\n");
}

// One refresh serves every widget, so the window repaints once for all that changed.
TEST_F(WidgetRefresh, WidgetsThatChangedWithinOneIntervalFollowTogether) {
  LetARefreshPass();

  first->SetText("1");
  testing_support::RunQtLoopFor(kRefreshInterval / 2);
  second->SetText("2");
  ASSERT_TRUE(testing_support::RunQtLoopUntil([&] { return shownFirst.text() == "1"; },
                                              std::chrono::milliseconds(2 * kRefreshInterval), std::chrono::milliseconds(1)));
  EXPECT_EQ(shownSecond.text(), "2") << "the later change comes with the same refresh";
}

// A device that falls silent has its labels hidden; its next frame shows them and gives them
// its values in one handler. The labels never paint the values from before the silence.
TEST_F(WidgetRefresh, ALabelShownAgainPaintsTheTextGivenWithItFromItsFirstPaint) {
  struct Order {
    const char* what;
    bool visibleFirst;
  };
  for (const Order order : {Order{"Visible, then Text", true}, Order{"Text, then Visible", false}}) {
    SCOPED_TRACE(order.what);
    first->SetText("before the silence");
    LetARefreshPass();
    first->SetVisible(false);
    LetARefreshPass();
    ASSERT_EQ(shownFirst.text(), "before the silence");

    std::vector<std::string> painted;  // the label's text at each paint
    OnPaint watch(shownFirst, [&] { painted.push_back(shownFirst.text().toStdString()); });
    if (order.visibleFirst) first->SetVisible(true);
    first->SetText("after the silence");
    if (!order.visibleFirst) first->SetVisible(true);
    ASSERT_TRUE(testing_support::RunQtLoopUntil([&] { return !painted.empty(); }, std::chrono::seconds(5),
                                                std::chrono::milliseconds(1)));
    EXPECT_EQ(painted.front(), "after the silence");

    LetARefreshPass();
    first->SetText("a frame later");
    EXPECT_EQ(shownFirst.text(), "after the silence") << "once shown, the widget waits for the refresh again";
  }
}

// A trace line as the receiver writes it; more of them than the trace's widget shows.
const std::string kFrameLine = "000  001  \n";
std::string Lines(int count) {
  std::string lines;
  for (int line = 0; line < count; ++line) lines += kFrameLine;
  return lines;
}

// The trace's widget changes only its changed lines, so its scroll bar repaints only when the
// trace's line count changes what it shows.
TEST_F(WidgetRefresh, TheTracesScrollBarRepaintsOnlyWhenTheLineCountChanges) {
  tabs->SetValue(1);
  const std::string older = Lines(30);
  trace->SetText(older);
  LetARefreshPass();

  struct Step {
    const char* what;
    std::string text;
    bool repaints;
  };
  const std::string cut = older.substr(0, older.size() - 2 * kFrameLine.size());
  const Step steps[] = {
      {"two lines in front, two cut: as many lines", "erreur CRC\n002  003  \n" + cut, false},
      {"one more line", "r\xC3\xA9ponse valide\nerreur CRC\n002  003  \n" + cut, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    int barPaints = 0;
    OnPaint count(*shownTrace.verticalScrollBar(), [&] { ++barPaints; });
    trace->SetText(step.text);
    LetARefreshPass();
    ASSERT_EQ(shownTrace.toPlainText().toStdString(), step.text);
    EXPECT_EQ(barPaints > 0, step.repaints);
  }
}

// A person scrolls the trace down to read older lines while frames come in: the view stays
// where it was put, at the top too, where the newest line shows.
TEST_F(WidgetRefresh, TheTracesViewStaysWhereItWasScrolledAsLinesArrive) {
  tabs->SetValue(1);
  const std::string older = Lines(30);
  const std::string twoMore = "erreur CRC\n002  003  \n" + older.substr(0, older.size() - 2 * kFrameLine.size());
  QScrollBar& bar = *shownTrace.verticalScrollBar();
  trace->SetText(older);
  LetARefreshPass();
  const int bottom = bar.maximum();
  ASSERT_GT(bottom, 2) << "the trace holds more lines than its widget shows";

  for (const int position : {0, bottom / 2, bottom}) {
    SCOPED_TRACE("scrolled to " + std::to_string(position));
    trace->SetText(older);
    LetARefreshPass();
    bar.setValue(position);
    trace->SetText(twoMore);
    LetARefreshPass();
    ASSERT_EQ(shownTrace.toPlainText().toStdString(), twoMore);
    EXPECT_EQ(bar.value(), position);
  }
}

// The widget gets only the lines put in front and loses the cut tail; whatever the texts, it
// ends up holding exactly the trace.
TEST_F(WidgetRefresh, TheShownTraceIsExactlyTheTraceAsItGrowsIsCutOrIsReplaced) {
  tabs->SetValue(1);

  const std::vector<std::string> texts = {
      "000  001  \n",
      "r\xC3\xA9ponse valide\n000  001  \n",
      "erreur CRC\n002  003  \nr\xC3\xA9ponse valide\n000  ",  // two lines in front, the end cut
      "erreur CRC\n002  003  \nr\xC3\xA9ponse valide\n000  ",  // unchanged
      " junk1:0507\nerreur CRC\n002",
      "something else entirely",
      "",
      "004  \n",
  };
  for (const std::string& text : texts) {
    trace->SetText(text);
    LetARefreshPass();
    EXPECT_EQ(shownTrace.toPlainText().toStdString(), text);
  }
}

}  // namespace
