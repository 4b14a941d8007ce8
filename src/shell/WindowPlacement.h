#pragma once
#include <QSize>
#include <QString>

class QWidget;

// Where a top-level window opens: where the user last left it on this screen,
// else at the size it wants, centred; never larger than the screen's
// available area, so that its title and status bars can always be reached.
namespace window_placement {

// Places the window before it is first shown; `key` names it in the profile.
void Restore(QWidget* window, const QString& key, QSize wanted);
// Keeps where the window is now, for the next start on this screen.
void Remember(const QWidget* window, const QString& key);

}  // namespace window_placement
