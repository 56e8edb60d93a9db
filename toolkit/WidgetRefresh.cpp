#include "toolkit/WidgetRefresh.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace toolkit {

// The one refresh of all widgets whose controls changed since the last one: a single timer, so
// their repaints fall together instead of each widget repainting on its own beat.
class WidgetRefresh {
 public:
  static void Schedule(PendingWidgetProperties& pending) {
    static WidgetRefresh refresh;
    refresh.Add(pending);
  }

 private:
  void Add(PendingWidgetProperties& pending) {
    if (!pending.dueAtRefresh_) {
      pending.dueAtRefresh_ = true;
      due_.emplace_back(&pending);
    }
    if (!timer_) {  // the first time, or the application was made anew
      timer_ = new QTimer(QCoreApplication::instance());
      timer_->setSingleShot(true);
      timer_->setInterval(1000 / kWidgetRefreshesPerSecond);
      QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Run(); });
    }
    if (!timer_->isActive()) timer_->start();
  }

  void Run() {
    for (const QPointer<PendingWidgetProperties>& pending : std::exchange(due_, {})) {
      if (!pending) continue;  // its widget has gone
      pending->dueAtRefresh_ = false;
      pending->justShown_ = false;
      pending->SyncPending();
    }
  }

  QPointer<QTimer> timer_;
  std::vector<QPointer<PendingWidgetProperties>> due_;
};

PendingWidgetProperties::PendingWidgetProperties(QWidget& widget, std::function<void(std::string_view key)> sync)
    : QObject(&widget), widget_(widget), sync_(std::move(sync)) {
  widget.installEventFilter(this);
}

void PendingWidgetProperties::Changed(std::string_view key) {
  if (justShown_) {
    sync_(key);
    return;
  }
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.emplace_back(key);
  // A widget out of sight (the trace behind the page "Values") catches up when it shows.
  if (widget_.isVisible()) WidgetRefresh::Schedule(*this);
}

bool PendingWidgetProperties::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::Show) {
    SyncPending();
    justShown_ = true;
    WidgetRefresh::Schedule(*this);  // which ends it
  }
  return false;
}

void PendingWidgetProperties::SyncPending() {
  for (const std::string& key : std::exchange(keys_, {})) sync_(key);
}

}  // namespace toolkit
