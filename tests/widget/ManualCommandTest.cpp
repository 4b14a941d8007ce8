#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ShellTest.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

// Help > 取扱説明書: the manual beside the executable, shown by the system's
// viewer through the application's replaceable opener.
class ManualCommandTest : public ShellTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    QList<QUrl> m_opened;
    bool m_viewerStarts = true;

    Cglt30_loaderApp* App() const { return m_run->app.get(); }
    void ChooseManual() { App()->MainFrame()->Action(command::Manual)->trigger(); }

    // A manual in a folder whose name needs encoding in a URL.
    QString ManualInFolder(bool exists) const
    {
        // The space and the Japanese letters need percent-encoding, and a bare # would start a URL
        // fragment and cut the path off there.
        const QString folder = m_folder->filePath(QStringLiteral("取扱 説明#1"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/VMR24_Loader 取扱説明書.pdf");
        if (exists) {
            QFile file(path);
            // Opening for writing creates the file, and it stays empty because only its presence
            // matters here.
            file.open(QIODevice::WriteOnly);
        }
        return path;
    }

    QString OnlyMessage() const
    {
        // Gives an empty string unless exactly one message was shown, so a missing or an extra
        // message fails the caller's comparison.
        if (m_messages->requests.size() != 1)
            return {};
        return m_messages->requests[0].text;
    }

private slots:
    void init()
    {
        // The base set-up comes first because App() reaches through m_run.
        ShellTest::init();
        m_folder = std::make_unique<QTemporaryDir>();
        m_opened.clear();
        m_viewerStarts = true;
        App()->SetFileOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_viewerStarts;
        });
    }
    void cleanup()
    {
        ShellTest::cleanup();
        m_folder.reset();
    }

    void theManualIsTheFileBesideTheExecutable()
    {
        const QString expected =
            QCoreApplication::applicationDirPath() + QStringLiteral("/VMR24_Loader 取扱説明書.pdf");
        QCOMPARE(Cglt30_loaderApp::ManualPath(), expected);
        ChooseManual();
        // Whether or not the build has made it, Help names that file.
        const QString used = m_opened.isEmpty() ? OnlyMessage().section(u'\n', 1) : m_opened[0].toLocalFile();
        // When the manual was absent, the path compared here is the message text after its first
        // line break.
        QCOMPARE(used, QDir::toNativeSeparators(expected));
    }

    void theViewerIsGivenTheManualAsAFileUrl()
    {
        const QString manual = ManualInFolder(true);
        App()->SetManualPath(manual);
        ChooseManual();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].scheme(), QStringLiteral("file"));
        QCOMPARE(m_opened[0].toLocalFile(), manual);
        QVERIFY(m_messages->requests.isEmpty());
    }

    void aMissingViewerIsReported()
    {
        const QString manual = ManualInFolder(true);
        App()->SetManualPath(manual);
        m_viewerStarts = false;
        ChooseManual();
        // The opener was still called once; its false return is what leads to the warning.
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(OnlyMessage(),
                 QStringLiteral("取扱説明書を開くプログラムが見つかりません。"
                                "PDF ビューアーをインストールしてください。\n") +
                     QDir::toNativeSeparators(manual));
        QCOMPARE(m_messages->requests[0].kind, messagebox::Kind::Warning);
    }

    void aMissingManualIsReportedAndNothingIsOpened()
    {
        const QString manual = ManualInFolder(false);
        App()->SetManualPath(manual);
        ChooseManual();
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(OnlyMessage(), QStringLiteral("取扱説明書が見つかりません。\n") + QDir::toNativeSeparators(manual));
    }
};

QTEST_MAIN(ManualCommandTest)
#include "ManualCommandTest.moc"
