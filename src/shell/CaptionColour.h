#pragma once

class QWidget;

// Draws a field's caption red while its field holds an out-of-range value and
// black otherwise; views and dialogs use the same rule for every checked field.
void ShowCaptionError(QWidget* caption, bool error);

// True while the caption is drawn in the error colour.
bool CaptionShowsError(const QWidget* caption);
