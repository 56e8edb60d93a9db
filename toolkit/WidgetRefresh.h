#pragma once
// How a widget follows the properties of its control that can change thousands of times a
// second (a label's text, the trace): the control holds every change at once, its widget gets
// the latest state at the next refresh instead of once per change. One refresh serves every
// widget, so the window repaints once for all the controls that changed. A widget out of sight
// gets what it missed when it shows, and every change at once from then until the next refresh:
// a label that a handler shows again and gives its new text, in either order, never paints the
// text it had before it hid. For the toolkit's Qt side only.
#include <QObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace toolkit {

// As often as a person can read a changing value, as a meter's display does, though the
// converter sends four times a second and the line can carry sixty frames.
constexpr int kWidgetRefreshesPerSecond = 2;

// The properties of one widget that wait for the refresh; a child of the widget, so it goes
// with it.
class PendingWidgetProperties : public QObject {
 public:
  // `sync` pushes the state of one property onto the widget.
  PendingWidgetProperties(QWidget& widget, std::function<void(std::string_view key)> sync);

  // The control's property changed.
  void Changed(std::string_view key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class WidgetRefresh;
  void SyncPending();

  QWidget& widget_;
  std::function<void(std::string_view key)> sync_;
  std::vector<std::string> keys_;
  bool dueAtRefresh_ = false;
  bool justShown_ = false;  // since the widget showed, until the next refresh
};

}  // namespace toolkit
