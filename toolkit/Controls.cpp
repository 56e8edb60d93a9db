/*
 * Implements the concrete controls. Each one keeps its value in members of its own, routes its
 * record keys to setters, makes its Qt widget in CreateWidget and pushes member and map values
 * onto that widget in SyncWidget. Widget signals run back into control methods (Push, Click, Pick,
 * Edited, the tab panel's Assign), which update the members and raise events through Deliver.
 * Where code sets a widget, a QSignalBlocker keeps that change from coming back as a user action.
 * Label and TextArea text reach their widgets through SyncWidgetSoon; everything else reaches them
 * at once.
 */
#include "toolkit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <optional>
#include <type_traits>

#include "toolkit/Fonts.h"
#include "toolkit/QtAlignment.h"
#include "toolkit/Threads.h"
#include "toolkit/Window.h"

namespace toolkit {
namespace {

// The explicit length converts the whole string, embedded null bytes included, without scanning
// for a terminator.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QColor ToQt(const Colour& colour) { return QColor(colour.red, colour.green, colour.blue); }

// Applies a record entry for a control with one property of its own: that key's value goes
// through the setter, any other entry to the base.
template <class ControlClass, class Value>
void ApplyThroughSetter(ControlClass& control, const PropertyEntry& entry, std::string_view key,
                        void (ControlClass::*setter)(Value)) {
  // std::decay_t lets a setter taking const std::string& read the std::string alternative of the
  // variant. The qualified RectControl::ApplyProperty call skips virtual dispatch, which would
  // otherwise come back to the class's own override and recurse.
  if (entry.key == key)
    (control.*setter)(std::get<std::decay_t<Value>>(entry.value));
  else
    control.RectControl::ApplyProperty(entry);
}

}  // namespace

// --- Label -------------------------------------------------------------------------------

std::string Label::Text() const {
  RequireMainThread();
  return text_;
}

void Label::SetText(const std::string& text) {
  RequireMainThread();
  Assign("Text", text_, text);
}

void Label::ApplyProperty(const PropertyEntry& entry) {
  ApplyThroughSetter(*this, entry, "Text", &Label::SetText);
}

QWidget* Label::CreateWidget(QWidget* parent) { return new QLabel(parent); }

void Label::StoredPropertyChanged(std::string_view key) {
  // A label's text can change far more often than the screen redraws, so only the last value
  // before the widget refresh reaches the QLabel.
  if (key == "Text")
    SyncWidgetSoon(key);
  else
    RectControl::StoredPropertyChanged(key);
}

void Label::SyncWidget(std::string_view key) {
  auto* label = static_cast<QLabel*>(Widget());
  if (key == "Text") {
    label->setText(ToQt(text_));
  } else if (key == "TextAlign") {
    label->setAlignment(AlignmentOf(StoredInt("TextAlign", 0)));
  } else if (key == "TextColor") {
    // The entry is in the map, since this key reaches SyncWidget only after ApplyProperty has
    // stored it.
    const PropertyValue* colour = StoredProperty("TextColor");
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQt(std::get<Colour>(*colour)));
    label->setPalette(palette);
  } else if (IsFontKey(key)) {
    label->setFont(FontOf(*this));
  } else {
    RectControl::SyncWidget(key);
  }
}

// --- PushButton --------------------------------------------------------------------------

std::string PushButton::Caption() const {
  RequireMainThread();
  return caption_;
}

void PushButton::SetCaption(const std::string& caption) {
  RequireMainThread();
  Assign("Caption", caption_, caption);
}

void PushButton::ApplyProperty(const PropertyEntry& entry) {
  ApplyThroughSetter(*this, entry, "Caption", &PushButton::SetCaption);
}

void PushButton::Push() {
  // The click path and any direct caller share Deliver's keep-alive and error report.
  Deliver([this] { Action.Raise(*this); });
}

QWidget* PushButton::CreateWidget(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // Using the button as the context object disconnects the lambda when the button is deleted, so
  // it never runs against a widget that is gone.
  QObject::connect(button, &QPushButton::clicked, button, [this] { Push(); });
  return button;
}

void PushButton::SyncWidget(std::string_view key) {
  auto* button = static_cast<QPushButton*>(Widget());
  if (key == "Caption")
    button->setText(ToQt(caption_));
  else if (key == "Default")
    button->setDefault(StoredBool("Default", false));
  else
    RectControl::SyncWidget(key);
}

// --- CheckBox ----------------------------------------------------------------------------

std::string CheckBox::Caption() const {
  RequireMainThread();
  return caption_;
}

bool CheckBox::Value() const {
  RequireMainThread();
  return value_;
}

void CheckBox::SetValue(bool ticked) {
  RequireMainThread();
  Assign("Value", value_, ticked);
}

std::optional<PropertyType> CheckBox::PropertyTypeOf(std::string_view key) const {
  if (key == "Value") return PropertyType::Boolean;
  return RectControl::PropertyTypeOf(key);
}

// Caption has no public setter and goes through Assign directly. State is dropped, since the tick
// already arrives as Value.
void CheckBox::ApplyProperty(const PropertyEntry& entry) {
  if (entry.key == "Caption")
    Assign("Caption", caption_, std::get<std::string>(entry.value));
  else if (entry.key == "Value")
    SetValue(std::get<bool>(entry.value));
  else if (entry.key != "State")  // the tick again, as Value gives it
    RectControl::ApplyProperty(entry);
}

void CheckBox::Click() {
  SetValue(!value_);
  RaiseAction();
}

void CheckBox::RaiseAction() {
  Deliver([this] { Action.Raise(*this); });
}

QWidget* CheckBox::CreateWidget(QWidget* parent) {
  auto* box = new QCheckBox(parent);
  // The widget shows the control's value; a user click goes through Click, which sets it.
  QObject::connect(box, &QCheckBox::clicked, box, [this, box] {
    // Qt has already toggled the box, so it is first put back to the control's value. Click then
    // flips value_, and Assign syncs the box, so the box only ever shows values the control holds,
    // even when a handler changes the value again.
    box->setChecked(value_);
    Click();
  });
  return box;
}

void CheckBox::SyncWidget(std::string_view key) {
  auto* box = static_cast<QCheckBox*>(Widget());
  if (key == "Caption")
    box->setText(ToQt(caption_));
  else if (key == "Value")
    box->setChecked(value_);
  else
    RectControl::SyncWidget(key);
}

// --- PopupMenu ---------------------------------------------------------------------------

int32_t PopupMenu::ListCount() const {
  RequireMainThread();
  return static_cast<int32_t>(rows_.size());
}

std::string PopupMenu::List(int32_t row) const {
  RequireMainThread();
  // Out-of-range rows give an empty string: with 3 rows, List(3) and List(-1) both return it.
  return row >= 0 && row < ListCount() ? rows_[static_cast<size_t>(row)] : std::string();
}

void PopupMenu::AddRow(const std::string& text) {
  RequireMainThread();
  rows_.push_back(text);
  if (auto* combo = static_cast<QComboBox*>(Widget())) {
    QSignalBlocker quiet(combo);
    combo->addItem(ToQt(text));
    // QComboBox makes the first row added current, so this line restores the stored selection.
    // With a record ListIndex of 2 and rows added one at a time, the box shows nothing until the
    // third row arrives, then shows row 2.
    combo->setCurrentIndex(listIndex_ < ListCount() ? listIndex_ : -1);
  }
}

void PopupMenu::DeleteAllRows() {
  RequireMainThread();
  rows_.clear();
  if (auto* combo = static_cast<QComboBox*>(Widget())) {
    QSignalBlocker quiet(combo);
    combo->clear();
  }
  // Select(-1) raises Change only when a row was selected.
  Select(-1);
}

int32_t PopupMenu::ListIndex() const {
  RequireMainThread();
  return listIndex_;
}

void PopupMenu::SetListIndex(int32_t row) {
  RequireMainThread();
  Select(row);
}

void PopupMenu::Pick(int32_t row) {
  // activated fires only for a user's choice, so a Change raised from the widget runs under
  // Deliver like other events.
  Deliver([this, row] { Select(row); });
}

void PopupMenu::Select(int32_t row) {
  // Any row outside 0 to ListCount()-1 means no selection: Select(7) with 3 rows sets -1. An
  // unchanged selection raises no Change.
  int32_t selected = row >= 0 && row < ListCount() ? row : -1;
  if (selected == listIndex_) return;
  listIndex_ = selected;
  if (auto* combo = static_cast<QComboBox*>(Widget())) {
    QSignalBlocker quiet(combo);
    combo->setCurrentIndex(listIndex_);
  }
  Change.Raise(*this);
}

void PopupMenu::ApplyProperty(const PropertyEntry& entry) {
  // The record's ListIndex is the initial selection as stored, rows or not; it raises nothing.
  if (entry.key == "ListIndex")
    listIndex_ = std::get<int32_t>(entry.value);
  else
    RectControl::ApplyProperty(entry);
}

QWidget* PopupMenu::CreateWidget(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [this](int row) { Pick(row); });
  return combo;
}

// --- TabPanel ----------------------------------------------------------------------------

int32_t TabPanel::Value() const {
  RequireMainThread();
  return value_;
}

void TabPanel::SetValue(int32_t page) {
  RequireMainThread();
  Assign("Value", value_, page);
}

std::vector<std::string> TabPanel::Pages() const {
  std::vector<std::string> pages;
  std::string definition = StoredText("TabDefinition");
  size_t start = 0;
  // Pages are split at carriage returns, and <= keeps the part after the last one. "A\rB" gives A
  // and B, "A\r" gives A and an empty page, and an empty definition gives one empty page.
  while (start <= definition.size()) {
    size_t end = definition.find('\r', start);
    if (end == std::string::npos) end = definition.size();
    pages.push_back(definition.substr(start, end - start));
    start = end + 1;
  }
  return pages;
}

std::optional<PropertyType> TabPanel::PropertyTypeOf(std::string_view key) const {
  if (key == "Value") return PropertyType::Int32;
  return RectControl::PropertyTypeOf(key);
}

void TabPanel::ApplyProperty(const PropertyEntry& entry) {
  ApplyThroughSetter(*this, entry, "Value", &TabPanel::SetValue);
}

QWidget* TabPanel::CreateWidget(QWidget* parent) {
  auto* tabs = new QTabWidget(parent);
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int page) {
    // A user's tab switch stores the page through Assign, whose change notice reaches SyncWidget
    // with Value and so re-shows the controls of the new page. An index of -1, sent when no tab is
    // left, is ignored.
    if (page >= 0) Assign("Value", value_, page);
  });
  return tabs;
}

void TabPanel::SyncWidget(std::string_view key) {
  auto* tabs = static_cast<QTabWidget*>(Widget());
  if (key == "TabDefinition") {
    // Deleting a page widget removes its tab from the QTabWidget. The blocker keeps the rebuild's
    // index changes from overwriting value_, which is put back afterwards.
    QSignalBlocker quiet(tabs);
    while (tabs->count() > 0) delete tabs->widget(0);
    for (const std::string& page : Pages()) tabs->addTab(new QWidget(), ToQt(page));
    tabs->setCurrentIndex(value_);
  } else if (key == "Value") {
    QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(value_);
    // Controls placed on pages decide whether they show by this panel's Value, so all of them are
    // re-evaluated.
    if (Ref<Window> window = OwnerWindow()) window->RefreshShownControls();
  } else {
    RectControl::SyncWidget(key);
  }
}

// --- TextArea ----------------------------------------------------------------------------

const std::string& TextArea::Text() const {
  RequireMainThread();
  return text_;
}

void TextArea::SetText(const std::string& text) {
  RequireMainThread();
  // The text is stored at once, without comparing, and the widget follows at the next refresh;
  // several sets in between reach the widget as one.
  text_ = text;
  SyncWidgetSoon("Text");
}

void TextArea::ApplyProperty(const PropertyEntry& entry) {
  ApplyThroughSetter(*this, entry, "Text", &TextArea::SetText);
}

namespace {

// The place in `after` where the text `before` carries on: `after` is the lines put in front of
// it, then its beginning (the trace grows at its top and is cut at its end). None when no line
// start of `after` is such a place.
std::optional<size_t> WhereEarlierTextCarriesOn(const std::string& before, const std::string& after) {
  // Tries each line start of after, from the first. Example with before "b\nc\n" and after
  // "a\nb\n": at 0, "a\nb\n" differs from before's beginning; at 2, "b\n" matches, so 2 comes
  // back, meaning "a\n" was put in front and "c\n" was cut. When after ends in a newline, its end
  // matches with nothing kept.
  size_t start = 0;
  while (true) {
    const size_t kept = after.size() - start;
    if (kept <= before.size() && after.compare(start, kept, before, 0, kept) == 0) return start;
    const size_t lineEnd = after.find('\n', start);
    if (lineEnd == std::string::npos) return std::nullopt;
    start = lineEnd + 1;
  }
}

}  // namespace

// Only what changed reaches the widget: the lines put in front go in, the cut tail goes out. So
// the view stays where a person scrolled it to read older lines while frames come in, where the
// whole text replaced would throw it back to the top at every refresh.
void TextArea::ShowText() {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  const std::optional<size_t> carriesOn = WhereEarlierTextCarriesOn(shown_, text_);
  // When there is no common part, or the widget is empty, the whole text is replaced.
  if (!carriesOn || shown_.empty()) {
    edit->setPlainText(ToQt(text_));
  } else {
    // Read before editing, because the insertion at the top moves the scroll bar.
    const bool atTop = edit->verticalScrollBar()->value() == 0;
    const std::string_view kept = std::string_view(text_).substr(*carriesOn);
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    // Cursor positions count UTF-16 units, so the kept part's bytes are converted to find its
    // length in the document; from there to the end is the cut tail.
    cursor.setPosition(static_cast<int>(QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())).size()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(0);
    cursor.insertText(QString::fromUtf8(text_.data(), static_cast<qsizetype>(*carriesOn)));
    cursor.endEditBlock();
    // The newest line is on top: a view at the top stays there.
    if (atTop) edit->verticalScrollBar()->setValue(0);
  }
  shown_ = text_;
}

QWidget* TextArea::CreateWidget(QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setUndoRedoEnabled(false);  // edits come from code only; a history would grow forever
  edit->setReadOnly(true);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return edit;
}

void TextArea::SyncWidget(std::string_view key) {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  if (key == "Text") {
    ShowText();
  } else if (key == "ReadOnly") {
    edit->setReadOnly(StoredBool("ReadOnly", true));
  } else if (key == "BackColor" || key == "TextColor") {
    QPalette palette = edit->palette();
    // Only stored colours change the palette; an unstored one keeps the widget's own colour.
    if (auto* back = StoredProperty("BackColor")) palette.setColor(QPalette::Base, ToQt(std::get<Colour>(*back)));
    if (auto* fore = StoredProperty("TextColor")) palette.setColor(QPalette::Text, ToQt(std::get<Colour>(*fore)));
    edit->setPalette(palette);
  } else {
    RectControl::SyncWidget(key);
  }
}

// --- TextField ---------------------------------------------------------------------------

std::string TextField::Text() const {
  RequireMainThread();
  return text_;
}

void TextField::SetText(const std::string& text) {
  RequireMainThread();
  Assign("Text", text_, text);
}

// Called from the widget's textEdited signal. Assign's change notice then reaches SyncWidget,
// which finds the widget already holding the text.
void TextField::Edited(const std::string& text) { Assign("Text", text_, text); }

void TextField::ApplyProperty(const PropertyEntry& entry) {
  ApplyThroughSetter(*this, entry, "Text", &TextField::SetText);
}

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) { Edited(text.toStdString()); });
  return edit;
}

void TextField::SyncWidget(std::string_view key) {
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (key == "Text") {
    QString text = ToQt(text_);
    // Setting unchanged text would reset the caret while the user types, so the comparison leaves
    // the caret where it is.
    if (edit->text() != text) edit->setText(text);
  } else if (key == "ReadOnly") {
    edit->setReadOnly(StoredBool("ReadOnly", false));
  } else {
    RectControl::SyncWidget(key);
  }
}

}  // namespace toolkit
