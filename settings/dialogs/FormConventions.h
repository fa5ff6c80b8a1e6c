#pragma once
// Desktop conventions the forms share: which button Enter presses, a link label in the
// palette's link colour, and a control's accessible name from the label that titles it.
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace tq::dialogs {

// Enter presses set and no other button of the dialog: a focused button no longer takes the
// default, so Enter never prints, reads back over a change or closes. set may be null (the
// dialog has no Set button): then Enter presses nothing.
void EnterPresses(QDialog* dialog, QPushButton* set);

// A dialog of fixed size gets a frame with a title, a system menu and a close box but no
// maximise box; its other flags (stay on top) stay.
void FixedFrame(QDialog* dialog);

// The label shows its text as a link in the palette's link colour, underlined.
void ShowAsLink(QLabel* label);

// title names control for a screen reader and becomes its buddy (Alt+key moves to it).
void NameBy(QWidget* control, QLabel* title);

// The accessible name of a control that shows a value: the title's text and the value.
void NameWithValue(QWidget* control, QLabel* title, const QString& value);

// The button shows a level (0 to 100) as a picture: a screen reader reads it as an accessible
// value with its text ("93%", "ERROR"). Marks the button at creation, before any screen
// reader asks for it; the level follows with each reading.
void MarkAsLevel(QWidget* button);
void SetAccessibleLevel(QWidget* button, int level, const QString& text);

} // namespace tq::dialogs
