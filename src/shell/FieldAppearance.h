#pragma once

class QLineEdit;
class QWidget;

// How checked fields and their captions look, alike in every view and dialog.

// Draws a field's caption red while its field holds an out-of-range value and
// black otherwise.
void ShowCaptionError(QWidget* caption, bool error);

// True while the caption is drawn in the error colour.
bool CaptionShowsError(const QWidget* caption);

// Narrows a field to what `characters` digits need.
void FitFieldToDigits(QWidget* field, int characters);

// Typing stops at `characters`, but a longer text the program shows (a damaged
// value from a file or a meter) is shown whole, and so marked, instead of cut.
void LimitTyping(QLineEdit* field, int characters);
