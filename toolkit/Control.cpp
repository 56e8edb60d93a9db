/*
 * Holds the table of property-record key types that every class shares, and the two control bases.
 * Control stores record entries in its property map and runs event handlers; RectControl owns a Qt
 * widget and mirrors properties onto it. A record entry reaches ApplyProperty, which routes keys
 * that have members through Assign and the rest into the map. Either path calls
 * StoredPropertyChanged, which, once Attached has made the widget, hands the key to SyncWidget.
 * SyncWidget turns place keys into Place, visibility keys into RefreshShown and Enabled into the
 * widget's enabled state; deferred keys reach SyncWidget later through the pending-properties
 * object made beside the widget.
 */
#include "toolkit/Control.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

#include "toolkit/Controls.h"
#include "toolkit/Threads.h"
#include "toolkit/UnhandledErrors.h"
#include "toolkit/WidgetRefresh.h"
#include "toolkit/Window.h"

namespace toolkit {

// The map is built once, on the first call. The transparent std::less<> lets a string_view key be
// looked up without building a std::string.
std::optional<PropertyType> CommonPropertyType(std::string_view key) {
  using T = PropertyType;
  static const std::map<std::string_view, PropertyType, std::less<>> types = {
      // Places, sizes, codes.
      {"Left", T::Int32}, {"Top", T::Int32}, {"Width", T::Int32}, {"Height", T::Int32},
      {"MinWidth", T::Int32}, {"MinHeight", T::Int32}, {"MaxWidth", T::Int32}, {"MaxHeight", T::Int32},
      {"Frame", T::Int32}, {"MacProcID", T::Int32}, {"Placement", T::Int32}, {"Index", T::Int32},
      {"TabPanelIndex", T::Int32}, {"TabIndex", T::Int32}, {"ListIndex", T::Int32},
      {"TextAlign", T::Int32}, {"Alignment", T::Int32}, {"LimitText", T::Int32}, {"Mode", T::Int32},
      {"Period", T::Int32}, {"Baud", T::Int32}, {"Bits", T::Int32}, {"Parity", T::Int32},
      {"Stop", T::Int32}, {"State", T::Int32}, {"ButtonStyle", T::Int32},
      {"ColumnCount", T::Int32}, {"GridLinesHorizontal", T::Int32}, {"GridLinesVertical", T::Int32},
      {"SelectionType", T::Int32}, {"DefaultRowHeight", T::Int32}, {"HeadingIndex", T::Int32},
      {"_ScrollOffset", T::Int32}, {"_ScrollWidth", T::Int32}, {"Maximum", T::Int32},
      {"Priority", T::Int32}, {"StackSize", T::Int32},
      // Flags.
      {"Visible", T::Boolean}, {"Enabled", T::Boolean}, {"LockLeft", T::Boolean},
      {"LockTop", T::Boolean}, {"LockRight", T::Boolean}, {"LockBottom", T::Boolean},
      {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean}, {"Bold", T::Boolean},
      {"Italic", T::Boolean}, {"Underline", T::Boolean}, {"Default", T::Boolean},
      {"Cancel", T::Boolean}, {"Multiline", T::Boolean}, {"Selectable", T::Boolean},
      {"Transparent", T::Boolean}, {"Border", T::Boolean}, {"ScrollbarHorizontal", T::Boolean},
      {"ScrollbarVertical", T::Boolean}, {"ScrollBarVertical", T::Boolean}, {"Styled", T::Boolean},
      {"UseFocusRing", T::Boolean}, {"HideSelection", T::Boolean}, {"ReadOnly", T::Boolean},
      {"AcceptTabs", T::Boolean}, {"AutomaticallyCheckSpelling", T::Boolean},
      {"Password", T::Boolean}, {"SmallTabs", T::Boolean}, {"XON", T::Boolean}, {"CTS", T::Boolean},
      {"DTR", T::Boolean}, {"CloseButton", T::Boolean}, {"Resizeable", T::Boolean},
      {"MaximizeButton", T::Boolean}, {"MinimizeButton", T::Boolean},
      {"FullScreenButton", T::Boolean}, {"Composite", T::Boolean}, {"LiveResize", T::Boolean},
      {"FullScreen", T::Boolean}, {"HasBackColor", T::Boolean}, {"MenuBarVisible", T::Boolean},
      {"HasHeading", T::Boolean}, {"AutoHideScrollbars", T::Boolean},
      {"ColumnsResizable", T::Boolean}, {"RequiresSelection", T::Boolean},
      {"EnableDrag", T::Boolean}, {"EnableDragReorder", T::Boolean}, {"Hierarchical", T::Boolean},
      // Others.
      {"TextUnit", T::TextUnit},
      {"Name", T::Text}, {"Title", T::Text}, {"Text", T::Text}, {"Caption", T::Text},
      {"HelpTag", T::Text}, {"TextFont", T::Text}, {"DataSource", T::Text}, {"DataField", T::Text},
      {"InitialParent", T::Text}, {"InitialValue", T::Text}, {"Format", T::Text}, {"Mask", T::Text},
      {"CueText", T::Text}, {"TabDefinition", T::Text}, {"ColumnWidths", T::Text},
      {"BackColor", T::Colour}, {"TextColor", T::Colour},
      {"LineHeight", T::Double}, {"LineSpacing", T::Double},
      {"TextSize", T::Single},
  };
  auto found = types.find(key);
  // A key that only one class knows, such as a check box's Value, comes back empty here, so
  // subclasses answer for their own keys before falling back to this table.
  if (found == types.end()) return std::nullopt;
  return found->second;
}

Control::~Control() { ForgetEventSource(this); }

std::optional<PropertyType> Control::PropertyTypeOf(std::string_view key) const {
  return CommonPropertyType(key);
}

// insert_or_assign keeps only the last value when a record gives a key twice. The change notice
// comes after the store, so SyncWidget reads the new value from the map.
void Control::ApplyProperty(const PropertyEntry& entry) {
  properties_.insert_or_assign(entry.key, entry.value);
  StoredPropertyChanged(entry.key);
}

// The pointer stays valid while the control lives, because std::map nodes do not move; a later
// entry for the same key changes the value it points to.
const PropertyValue* Control::StoredProperty(std::string_view key) const {
  auto found = properties_.find(key);
  return found == properties_.end() ? nullptr : &found->second;
}

// Both locks hold the window and the control for the handler's whole run, so a handler that closes
// the window or drops the control does not destroy this object mid-call. shared_from_this throws
// std::bad_weak_ptr unless a std::shared_ptr owns the control.
void Control::Deliver(const std::function<void()>& handler) {
  std::shared_ptr<Window> keepAlive = owner_.lock();
  std::shared_ptr<Control> keepSelf = shared_from_this();
  RunEventHandler(this, handler);
}

bool Control::StoredBool(std::string_view key, bool fallback) const { return ValueOr(StoredProperty(key), fallback); }

int32_t Control::StoredInt(std::string_view key, int32_t fallback) const {
  return ValueOr(StoredProperty(key), fallback);
}

std::string Control::StoredText(std::string_view key) const {
  return ValueOr(StoredProperty(key), std::string());
}

// --- RectControl -------------------------------------------------------------------------

struct RectControl::WidgetHandle {
  // QPointer turns null when Qt deletes the widget, for instance together with its window's
  // content widget, so Widget() never hands out a dangling pointer.
  QPointer<QWidget> widget;
  QPointer<PendingWidgetProperties> pending;  // a child of the widget
};

RectControl::RectControl() = default;

RectControl::~RectControl() {
  // Deletes the widget only while it still exists, so a widget that already went with its window
  // is not deleted twice; the pending object, being its child, goes with it.
  if (widget_ && widget_->widget) delete widget_->widget.data();
}

QWidget* RectControl::Widget() const { return widget_ ? widget_->widget.data() : nullptr; }

bool RectControl::Visible() const {
  RequireMainThread();
  return visible_;
}

void RectControl::SetVisible(bool visible) {
  RequireMainThread();
  Assign("Visible", visible_, visible);
}

bool RectControl::Enabled() const {
  RequireMainThread();
  return enabled_;
}

void RectControl::SetEnabled(bool enabled) {
  RequireMainThread();
  Assign("Enabled", enabled_, enabled);
}

// A key that has a member of its own never enters the map, and InitialParent is acted on at once
// instead of being stored. std::get throws std::bad_variant_access if an entry's value has another
// type than its key. TabPanelIndex and InitialParent may arrive in either order, since each path
// ends in RefreshShown.
void RectControl::ApplyProperty(const PropertyEntry& entry) {
  const std::string& key = entry.key;
  if (key == "Visible")
    SetVisible(std::get<bool>(entry.value));
  else if (key == "Enabled")
    SetEnabled(std::get<bool>(entry.value));
  else if (key == "TabPanelIndex")
    Assign(key, tabPanelIndex_, std::get<int32_t>(entry.value));
  else if (key == "InitialParent")
    JoinTabPanel(std::get<std::string>(entry.value));
  else
    Control::ApplyProperty(entry);
}

void RectControl::JoinTabPanel(const std::string& panelName) {
  Ref<Window> window = OwnerWindow();
  // With no window or an empty name, tabPanel_ is left empty; a name that yields no tab panel
  // leaves it expired, which the check below reports.
  tabPanel_ = window && !panelName.empty() ? window->ControlAs<TabPanel>(panelName).Shared() : nullptr;
  // A layout table that places a control on a panel it has not made yet would show the control
  // on every page.
  if (!panelName.empty() && tabPanel_.expired())
    throw RuntimeException("The control " + Name() + " is placed on " + panelName +
                           ", which is no tab panel of its window (yet).");
  RefreshShown();
}

namespace {

// A control's start and length along one axis, in a content area `growth` longer than designed.
// Wide enough that no stored place overflows.
std::pair<int64_t, int64_t> AlongAxis(int64_t start, int64_t length, bool lockedToStart, bool lockedToEnd, int64_t growth) {
  // Example with start 10, length 100 and growth 50: locked to the end only gives {60, 100},
  // locked to both ends gives {10, 150}, and not locked to the end gives {10, 100} whatever
  // lockedToStart says. A shrunken area gives a negative growth, which moves or shrinks the
  // control the same way.
  if (!lockedToEnd) return {start, length};
  if (lockedToStart) return {start, length + growth};
  return {start + growth, length};
}

int ToPixels(int64_t value) {
  // Clamping keeps a sum of stored int32 values and the growth from wrapping when it is cast back
  // to int.
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void RectControl::Place() {
  QWidget* widget = Widget();
  if (!widget) return;
  Ref<Window> window = OwnerWindow();
  const QSize area = widget->parentWidget()->size();
  // Growth is the content area's present size minus the window's designed size: a designed width
  // of 400 shown at 500 gives wider 100. Without a window nothing moves, and unstored locks
  // default to left and top, so a control with no lock keys keeps its designed place.
  const int64_t wider = window ? int64_t{area.width()} - window->Width() : 0;
  const int64_t higher = window ? int64_t{area.height()} - window->Height() : 0;
  const auto [left, width] =
      AlongAxis(Left(), Width(), StoredBool("LockLeft", true), StoredBool("LockRight", false), wider);
  const auto [top, height] =
      AlongAxis(Top(), Height(), StoredBool("LockTop", true), StoredBool("LockBottom", false), higher);
  widget->setGeometry(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

bool RectControl::Operable() const {
  QWidget* widget = Widget();
  // isVisibleTo the parent ignores whether the window itself shows, but it does count a widget
  // that RefreshShown hid because its page is behind.
  return widget && widget->isVisibleTo(widget->parentWidget()) && widget->isEnabled();
}

void RectControl::Attached() {
  Ref<Window> window = OwnerWindow();
  // Needs an owner window, whose content widget becomes the parent. The pending object is parented
  // to the widget, so its callback, which captures this, goes with the widget, and the control
  // deletes the widget in its destructor.
  widget_ = std::make_unique<WidgetHandle>();
  widget_->widget = CreateWidget(window->ContentWidget());
  widget_->pending = new PendingWidgetProperties(*widget_->widget, [this](std::string_view key) { SyncWidget(key); });
  RefreshShown();
}

void RectControl::RefreshShown() {
  QWidget* widget = Widget();
  if (!widget) return;
  bool shown = visible_;
  // TabPanelIndex counts pages from 1 and the panel's Value counts from 0, so index 2 shows only
  // while Value is 1. Index 0, no panel or an expired one leaves Visible alone to decide.
  if (std::shared_ptr<TabPanel> panel = tabPanel_.lock(); shown && panel && tabPanelIndex_ > 0)
    shown = panel->Value() + 1 == tabPanelIndex_;
  widget->setVisible(shown);
}

void RectControl::StoredPropertyChanged(std::string_view key) {
  // Before Attached there is no widget, so the change stays only in the member or the map.
  if (Widget()) SyncWidget(key);
}

void RectControl::SyncWidgetSoon(std::string_view key) {
  // Without a widget, and so without a pending object, the call does nothing; the control's own
  // value is already set.
  if (PendingWidgetProperties* pending = widget_ ? widget_->pending.data() : nullptr) pending->Changed(key);
}

void RectControl::SyncWidget(std::string_view key) {
  QWidget* widget = Widget();
  // Any key starting with Lock counts as a place key. The branches here use the widget without
  // checking it; StoredPropertyChanged calls in only when a widget exists. Keys not matched here
  // are left to the subclasses or ignored.
  if (key == "Left" || key == "Top" || key == "Width" || key == "Height" || key.starts_with("Lock")) {
    Place();
  } else if (key == "Visible" || key == "TabPanelIndex") {
    RefreshShown();
  } else if (key == "Enabled") {
    widget->setEnabled(enabled_);
  }
}

}  // namespace toolkit
