#include "shell/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "shell/CommSettings.h"

namespace window_placement {

namespace {

// One place per window and screen: a laptop on its own and at a desk keeps both.
QString ProfileKey(const QWidget* window, const QString& key)
{
    const QScreen* screen = window->screen();
    return QStringLiteral("Windows/%1/%2").arg(key, screen ? screen->name() : QString());
}

QSettings Profile() { return QSettings(kProfileOrganisation, kProfileApplication); }

// The frame's decorations come on top of the size asked for. Before a window
// is first shown the window manager has not told them: the style's title bar
// and frame stand in.
QSize Decorations(const QWidget* window)
{
    const QSize known = window->frameGeometry().size() - window->geometry().size();
    if (!known.isEmpty())
        return known;
    const int frame = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {2 * frame, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * frame};
}

void FitAndCentre(QWidget* window, QSize wanted)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize decorations = Decorations(window);
    const QSize size = wanted.boundedTo(available.size() - decorations);
    window->resize(size);
    const QSize frame = size + decorations;
    window->move(available.x() + (available.width() - frame.width()) / 2,
                 available.y() + (available.height() - frame.height()) / 2);
}

// Once the window is shown its real decorations are known: if they took it
// past the screen's edge, it is fitted again with them, unless it has been
// given a size of its own meanwhile.
class RefitOnShow : public QObject {
public:
    explicit RefitOnShow(QWidget* window) : QObject(window), m_window(window), m_fitted(window->size())
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const QScreen* screen = m_window->screen();
                if (screen && m_window->size() == m_fitted &&
                    !screen->availableGeometry().contains(m_window->frameGeometry()))
                    FitAndCentre(m_window, m_window->size());
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget* m_window;
    QSize m_fitted;
};

}  // namespace

void Restore(QWidget* window, const QString& key, QSize wanted)
{
    const QByteArray saved = Profile().value(ProfileKey(window, key)).toByteArray();
    if (!saved.isEmpty() && window->restoreGeometry(saved))
        return;
    FitAndCentre(window, wanted);
    new RefitOnShow(window);
}

void Remember(const QWidget* window, const QString& key)
{
    QSettings profile = Profile();
    profile.setValue(ProfileKey(window, key), window->saveGeometry());
}

}  // namespace window_placement
