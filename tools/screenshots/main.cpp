// vmr24-screenshots: the loader's window with each settings view, rendered
// offscreen into PNG files for the README and the manual.
//
//   vmr24-screenshots FOLDER
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTreeWidget>
#include <cstdio>

#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/CMainFrame.h"
#include "shell/Cglt30_loaderApp.h"
#include "views/SettingsViews.h"

namespace {

struct Shot {
    ViewKind kind;
    const char* file;
};

constexpr Shot kShots[] = {{ViewKind::Product, "product.png"},
                           {ViewKind::Initial, "initial.png"},
                           {ViewKind::DoDi, "dodi.png"},
                           {ViewKind::Logging, "logging.png"},
                           {ViewKind::TimeSignal, "timesignal.png"}};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vmr24-screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vmr24-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    QFont font = QApplication::font();
    font.setFamilies({font.family(), QStringLiteral("IPAGothic")});
    QApplication::setFont(font);

    RegisterSettingsViews();
    Cglt30_loaderApp app;
    app.InitInstance({QStringLiteral("vmr24-loader")});
    app.MainFrame()->resize(1000, 700);
    CChildFrame* frame = app.CreateDocument(QStringLiteral("VMR24"), QStringLiteral("1"));
    for (const Shot& shot : kShots) {
        frame->LeftView()->setCurrentItem(frame->LeftView()->ItemOf(shot.kind));
        frame->showMaximized();
        QApplication::processEvents();
        const QString path = folder.filePath(QString::fromLatin1(shot.file));
        if (!app.MainFrame()->grab().save(path)) {
            std::fprintf(stderr, "vmr24-screenshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
