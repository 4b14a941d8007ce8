#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

#include "line/LineWindow.h"
#include "shell/Cglt30_loaderApp.h"
#include "shell/CommSettings.h"
#include "shell/SingleInstance.h"
#include "views/SettingsViews.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt hands the user's locale to the C library as well; numbers on the line, in
    // the files and in the views keep the decimal point whatever the locale says.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setOrganizationName(QString::fromLatin1(kProfileOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(kProfileApplication));
    // Japanese texts are drawn with IPA Gothic wherever the default face lacks them.
    QFont font = QApplication::font();
    font.setFamilies({font.family(), QStringLiteral("IPAGothic")});
    QApplication::setFont(font);
    // Qt's own texts (file chooser, window menus) in Japanese where installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    RegisterSettingsViews();
    InstallLineWindow();
    Cglt30_loaderApp app(SingleInstance::DefaultSocketPath());
    switch (app.InitInstance(QApplication::arguments())) {
    case Cglt30_loaderApp::StartResult::HandedOver: return 0;
    case Cglt30_loaderApp::StartResult::Started: break;
    }
    return QApplication::exec();
}
