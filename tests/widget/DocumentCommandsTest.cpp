/*
 * Drives a loader application in-process through its commands, file choosers and start-up, and
 * checks the frames, recorded message boxes, files and recent list that result. Choosers are
 * replaced by lambdas that return a fixed path, and message boxes are read back from m_messages,
 * so no test waits for a person. The instance tests go further, pairing two objects on one socket
 * name, or two real loader processes that share a private environment. Files go into a temporary
 * folder that init creates anew and cleanup removes. Whatever arrives through the event loop, such
 * as handed-over requests or deferred deletions, must be pumped before it is checked.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>

#include "ShellTest.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/Machine_Set.h"
#include "shell/MessageBoxes.h"
#include "shell/SingleInstance.h"

namespace {

// Made absolute before the fixture moves into its own working directory: under
// wine a path without a drive is taken on the drive of the working directory.
const QString kLoader = QFileInfo(QStringLiteral(VMR24_LOADER_EXECUTABLE)).absoluteFilePath();

}  // namespace

// New, Open, Save, the recent files and the single running instance.
class DocumentCommandsTest : public ShellTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;

    // Looked up on each call, because recentFilesKeepTheNewestFour replaces m_run midway and a
    // pointer kept from before would dangle.
    Cglt30_loaderApp* App() const { return m_run->app.get(); }
    QString PathOf(const QString& name) const { return m_folder->filePath(name); }
    // Deletes the closed frame at once by delivering its deferred deletion, which would otherwise
    // wait for an event loop. A QVERIFY that fails here marks the test as failed but returns only
    // from this helper, not from the test that called it.
    static void CloseFrame(CChildFrame* frame)
    {
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Closing a main window must not end the test program.
    void init()
    {
        // The base fixture is set up before the folder and, in cleanup, torn down before it, so
        // the folder outlasts whatever the base cleanup still does.
        ShellTest::init();
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        ShellTest::cleanup();
        m_folder.reset();
    }

    void newTakesNameAndAddressFromTheDeviceDialog()
    {
        // Queued before the command is triggered, since trigger() returns only when the dialog has
        // closed. The timer fires inside the dialog's own event loop and fills it in from there.
        QTimer::singleShot(0, App()->DeviceDialog(), [this] {
            Machine_Set* dialog = App()->DeviceDialog();
            const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
            // The edits are taken by position: the first holds the name, with a suggestion already
            // in it, and the second the address. Another line edit placed before them in the
            // dialog would shift both.
            QCOMPARE(fields[0]->text(), QStringLiteral("VMR24_1"));
            fields[0]->setText(QStringLiteral("Meter A"));
            fields[1]->setText(QStringLiteral("17"));
            dialog->accept();
        });
        App()->MainFrame()->Action(command::FileNew)->trigger();
        CChildFrame* frame = App()->MainFrame()->ActiveChildFrame();
        QVERIFY(frame);
        QCOMPARE(frame->Title(), QStringLiteral("Meter A"));
        QCOMPARE(frame->GetDocument()->commAddress, 17);
    }

    void saveAndOpenRoundTrip()
    {
        const QString path = PathOf(QStringLiteral("abc.lod"));
        // The path is captured by value because the application keeps the chooser beyond this
        // statement.
        App()->SetSaveFileChooser([path](QWidget*, const QString&, const QString&) { return path; });
        CChildFrame* frame = App()->CreateDocument(QStringLiteral("ABC"), QStringLiteral("1"));
        // The address goes in through the form's field and the wiring system straight into the
        // document, so the file has to pick up both edits typed in a view and values set in the
        // document.
        frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("12"));
        frame->GetDocument()->wiringSystem = 4;
        App()->MainFrame()->Action(command::FileSave)->trigger();
        QVERIFY(m_messages->requests.isEmpty());
        // One length byte, the three bytes of "ABC" and 960 bytes of settings make 964.
        QCOMPARE(QFile(path).size(), 1 + 3 + 960);
        QCOMPARE(frame->FilePath(), path);
        QCOMPARE(App()->RecentFiles(), QStringList{path});
        CloseFrame(frame);

        CChildFrame* opened = App()->OpenDocumentFile(path);
        QVERIFY(opened);
        QCOMPARE(opened->Title(), QStringLiteral("ABC"));
        QCOMPARE(opened->GetDocument()->commAddress, 12);
        QCOMPARE(opened->GetDocument()->wiringSystem, 4);
        // The form is checked as well as the document, as a loaded value could reach one and not
        // the other.
        QCOMPARE(opened->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->text(),
                 QStringLiteral("12"));
        // Opening it again shows the open document instead of a copy.
        QCOMPARE(App()->OpenDocumentFile(path), opened);
        // Counts the frames too: the frame from before the save was deleted by CloseFrame, and the
        // second open added none.
        QCOMPARE(App()->MainFrame()->ChildFrames().size(), 1);
    }

    // Closing a document asks only when its settings differ from what was
    // last opened or saved; each answer does what its button says.
    void closingAsksBeforeChangesAreLost_data()
    {
        // Each row gives whether the address is edited, the button answered, whether the frame
        // then closes, and the address found in the file afterwards. The file is first saved with
        // address 1, so 12 can only come from a save made while closing.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("addressInTheFile");
        using messagebox::Answer;
        // The prepared answer is Cancel, which would keep the frame open if the question were
        // asked. Closing therefore shows that it was not.
        QTest::newRow("as opened") << false << int(Answer::Cancel) << true << QStringLiteral("1");
        QTest::newRow("edited, cancelled") << true << int(Answer::Cancel) << false << QStringLiteral("1");
        QTest::newRow("edited, not saved") << true << int(Answer::Refuse) << true << QStringLiteral("1");
        QTest::newRow("edited, saved") << true << int(Answer::Confirm) << true << QStringLiteral("12");
    }
    void closingAsksBeforeChangesAreLost()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QString, addressInTheFile);
        const QString path = PathOf(QStringLiteral("abc.lod"));
        App()->SetSaveFileChooser([path](QWidget*, const QString&, const QString&) { return path; });
        // The second argument makes SaveDocument ask the chooser, even for a frame that already
        // has a path, as recentFilesKeepTheNewestFour relies on.
        QVERIFY(App()->SaveDocument(App()->CreateDocument(QStringLiteral("ABC"), QStringLiteral("1")), true));
        // Closed and opened again so that the comparison starts from a loaded file, not from a
        // document just created and saved.
        CloseFrame(App()->MainFrame()->ActiveChildFrame());
        CChildFrame* frame = App()->OpenDocumentFile(path);
        if (edited)
            frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("12"));
        // Drops whatever the set-up recorded, so that the list compared below holds only what
        // closing asked.
        m_messages->requests.clear();
        // The answer travels through the data table as an int, which QFETCH handles without
        // registering the enum as a metatype.
        m_messages->saveAnswer = static_cast<messagebox::Answer>(answer);

        QCOMPARE(frame->close(), closes);
        QCOMPARE(m_messages->Texts(), edited ? QStringList{QString::fromUtf8("ABC への変更を保存しますか？")} : QStringList{});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(App()->MainFrame()->ChildFrames().size(), closes ? 0 : 1);
        // Reads the file with the loading function itself, past the application, so the check sees
        // what is on disk and not what an open frame holds.
        Cglt30_loaderDoc inTheFile("", "1");
        std::string error;
        QVERIFY(LoadDocumentFile(inTheFile, path.toStdString(), error));
        QCOMPARE(QString::number(inTheFile.commAddress), addressInTheFile);
    }

    // Leaving the application asks for every document with changes; a
    // キャンセル keeps it all open.
    void leavingAsksForEachChangedDocument()
    {
        // Only A is edited after its creation. B stays as created and must not be asked about.
        CChildFrame* first = App()->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        App()->CreateDocument(QStringLiteral("B"), QStringLiteral("2"));
        first->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("7"));
        m_messages->saveAnswer = messagebox::Answer::Cancel;
        QVERIFY(!App()->MainFrame()->close());
        QCOMPARE(m_messages->Texts(), QStringList{QString::fromUtf8("A への変更を保存しますか？")});
        QCOMPARE(App()->MainFrame()->ChildFrames().size(), 2);

        m_messages->saveAnswer = messagebox::Answer::Refuse;
        QVERIFY(App()->MainFrame()->close());
        // The list was not cleared in between: one question comes from the cancelled attempt and
        // one from this one, both for A.
        QCOMPARE(m_messages->requests.size(), 2);
    }

    void failedOpenIsReportedAndOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // The literal is split after \x03 because A, B and C are hex digits too and would be read
        // as part of the escape. With 1 + 3 + 959 = 963 bytes the file lacks one of the 964 that a
        // save with this title writes.
        QTest::newRow("one byte short") << (QByteArray("\x03"
                                                       "ABC") +
                                            QByteArray(959, '\0'))
                                        << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("missing") << QByteArray() << false;
    }

    void failedOpenIsReportedAndOpensNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = PathOf(QStringLiteral("bad.lod"));
        if (exists) {
            // The inner scope closes the file, which flushes it to disk before it is opened below.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(App()->OpenDocumentFile(path), nullptr);
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(m_messages->requests[0].text.startsWith(QString::fromUtf8("ファイルを開けませんでした。")));
        QVERIFY(m_messages->requests[0].text.contains(path));
        QCOMPARE(m_messages->requests[0].caption, QStringLiteral("VMR24_Loader"));
        QCOMPARE(m_messages->requests[0].kind, messagebox::Kind::Warning);
        QVERIFY(App()->MainFrame()->ChildFrames().isEmpty());
        // A path enters the recent list only once its file has opened, so a failed one is not
        // offered again.
        QVERIFY(App()->RecentFiles().isEmpty());
    }

    void aFileThatWillNotOpenAtStartLeavesTheWindowOpen()
    {
        const QString path = PathOf(QStringLiteral("damaged.lod"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("damaged") > 0);
        // Closed by hand because the object lives to the end of the test, while the bytes must be
        // on disk before InitInstance reads them.
        file.close();
        Cglt30_loaderApp starting;
        // The first argument is the program name and the second the file to open. The result is
        // Started even though the file is refused: a bad file costs a message, not the start.
        QCOMPARE(starting.InitInstance({QStringLiteral("vmr24-loader"), path}), Cglt30_loaderApp::StartResult::Started);
        QVERIFY(starting.MainFrame()->isVisible());
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(m_messages->requests[0].text.contains(path));
        QVERIFY(starting.MainFrame()->ChildFrames().isEmpty());
    }

    void failedSaveIsReported()
    {
        // The parent folder does not exist, so the file cannot be created there.
        const QString path = PathOf(QStringLiteral("no-such-folder/x.lod"));
        App()->SetSaveFileChooser([path](QWidget*, const QString&, const QString&) { return path; });
        CChildFrame* frame = App()->CreateDocument(QStringLiteral("ABC"), QStringLiteral("1"));
        QVERIFY(!App()->SaveDocument(frame, true));
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(m_messages->requests[0].text.startsWith(
            QString::fromUtf8("ファイルがオープンできなかったため、保存できません")));
        QVERIFY(m_messages->requests[0].text.contains(path));
        // The frame takes on a path only after a successful save; otherwise it would claim a file
        // that was never written.
        QVERIFY(frame->FilePath().isEmpty());
    }

    void recentFilesKeepTheNewestFour()
    {
        QStringList saved;
        CChildFrame* frame = App()->CreateDocument(QStringLiteral("ABC"), QStringLiteral("1"));
        for (int i = 1; i <= 5; ++i) {
            const QString path = PathOf(QStringLiteral("f%1.lod").arg(i));
            App()->SetSaveFileChooser([path](QWidget*, const QString&, const QString&) { return path; });
            QVERIFY(App()->SaveDocument(frame, true));
            saved.prepend(path);
        }
        // Newest first: after five saves the list is f5, f4, f3, f2, and f1 has dropped out.
        QCOMPARE(App()->RecentFiles(), saved.mid(0, 4));
        // A new run reads them back from the profile.
        m_run = std::make_unique<RunningApp>(false);
        QCOMPARE(App()->RecentFiles(), saved.mid(0, 4));
    }

    void openAndSaveAsStartInTheLastFolderUsed()
    {
        QString offered;
        // Builds a chooser that notes the start location it is given and returns a fixed answer.
        // The answer is copied, as the chooser outlives this call, while offered is shared by
        // reference so that the test can read it.
        const auto answering = [&offered](const QString& answer) {
            return [&offered, answer](QWidget*, const QString&, const QString& start) {
                offered = start;
                return answer;
            };
        };
        App()->SetSaveFileChooser(answering(PathOf(QStringLiteral("first.lod"))));
        QVERIFY(App()->SaveDocument(App()->CreateDocument(QStringLiteral("ABC"), QStringLiteral("1")), true));

        // No path is chosen here, as when the dialog is cancelled; only the location offered
        // matters.
        App()->SetOpenFileChooser(answering({}));
        App()->MainFrame()->Action(command::FileOpen)->trigger();
        QCOMPARE(offered, m_folder->path());
        App()->SetSaveFileChooser(answering({}));
        App()->SaveDocument(App()->CreateDocument(QStringLiteral("DEF"), QStringLiteral("2")), true);
        // Opening starts in the folder alone, while saving also proposes a name made of the title
        // and .lod, here DEF.lod.
        QCOMPARE(offered, PathOf(QStringLiteral("DEF.lod")));
    }

    void onlyWellFormedRequestsAreTrusted_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("opens");
        // The test program itself serves as a file that surely exists and has an absolute path.
        const QByteArray existing = QFile::encodeName(QCoreApplication::applicationFilePath());
        QTest::newRow("raise") << QByteArray("raise\n") << true << false;
        QTest::newRow("open existing file") << "open\n" + existing + "\n" << true << true;
        // A relative name would be resolved in the running loader's working directory, which need
        // not be the sender's.
        QTest::newRow("relative path") << QByteArray("open\nabc.lod\n") << false << false;
        QTest::newRow("missing file") << QByteArray("open\n/no/such/file.lod\n") << false << false;
        QTest::newRow("folder") << QByteArray("open\n/tmp\n") << false << false;
        QTest::newRow("two lines") << "open\n" + existing + "\nraise\n" << false << false;
        QTest::newRow("unknown command") << QByteArray("quit\n") << false << false;
        // The closing newline marks a complete message, so one cut short is refused even if its
        // text matches a command.
        QTest::newRow("unterminated") << QByteArray("raise") << false << false;
    }

    void onlyWellFormedRequestsAreTrusted()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, accepted);
        QFETCH(bool, opens);
        QString path;
        QCOMPARE(SingleInstance::ParseRequest(message, path), accepted);
        // A path counts only together with acceptance; what a refused message leaves in it does
        // not matter.
        QCOMPARE(!path.isEmpty() && accepted, opens);
    }

    void aSecondStartHandsItsFileToTheFirst()
    {
        const QString socket = PathOf(QStringLiteral("instance"));
        SingleInstance first(socket);
        SingleInstance second(socket);
        // Nobody listens yet, so the hand-over fails. This is the answer that lets a first start
        // carry on by itself.
        QVERIFY(!second.HandToRunningInstance({}));
        QVERIFY(first.Listen());
        QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
        QSignalSpy opened(&first, &SingleInstance::OpenRequested);

        // Each request comes from another thread, as from another process,
        // while this one reads it: a Windows pipe may hold the sender until then.
        auto raising = std::async(std::launch::async, [&second] { return second.HandToRunningInstance({}); });
        // Waiting here runs the event loop in which first receives the request. Calling get()
        // before it could block this thread while the sender waits for it to read.
        QTRY_COMPARE(raised.size(), 1);
        QVERIFY(raising.get());
        const QString file = QCoreApplication::applicationFilePath();
        auto opening = std::async(std::launch::async, [&second, file] { return second.HandToRunningInstance(file); });
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(opening.get());
        QCOMPARE(opened[0][0].toString(), file);
    }

    // The second start ends at once: it says where its request went.
    void aSecondStartSaysOnStderrThatALoaderRuns_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("plain start") << false
                                     << QByteArray("a loader is already running; its window was brought forward");
        // Only the common beginning is given here, since the rest names the file and is checked
        // separately at the end of the test.
        QTest::newRow("with a file") << true << QByteArray("a loader is already running; ");
    }

    void aSecondStartSaysOnStderrThatALoaderRuns()
    {
        QFETCH(bool, withFile);
        QFETCH(QByteArray, said);
        // Both processes get the same private environment, so they find each other but neither a
        // loader already running on this machine nor its settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Where the instance listens.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder->path());
        for (const QString& variable : {QStringLiteral("TMP"), QStringLiteral("TEMP")})
            environment.insert(variable, QDir::toNativeSeparators(m_folder->path()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(kLoader, {});
        QVERIFY(first.waitForStarted());
        // Listening: a connection that sends nothing asks the running loader for nothing.
        const auto listening = [this] {
            QLocalSocket probe;
            probe.connectToServer(PathOf(QStringLiteral("vmr24_loader.instance")));
            return probe.waitForConnected(100);
        };
        // The second loader must not start before the first one listens, or it would find nobody,
        // run on its own and never finish.
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 30000);

        const QString file = QCoreApplication::applicationFilePath();
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(kLoader, withFile ? QStringList{file} : QStringList{});
        QVERIFY(second.waitForFinished(30000));
        // Ended before the comparisons, so that one that fails does not return with the first
        // loader still running in the temporary folder.
        first.kill();
        first.waitForFinished();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // Handing over counts as success, although the text goes to stderr.
        QCOMPARE(second.exitCode(), 0);
        const QByteArray stderrText = second.readAllStandardError();
        QVERIFY2(stderrText.contains(said), stderrText.constData());
        if (withFile)
            QVERIFY2(stderrText.contains(QFile::encodeName(file) + " was handed to it"), stderrText.constData());
    }

    void aStartAfterTheLoaderClosedRunsOnItsOwn()
    {
        const QString socket = PathOf(QStringLiteral("instance"));
        // Still in scope when next starts, so it is closing the main window, not destroying the
        // application object, that has to free the socket name.
        Cglt30_loaderApp ending(socket);
        QCOMPARE(ending.InitInstance({QStringLiteral("vmr24-loader")}), Cglt30_loaderApp::StartResult::Started);
        QVERIFY(ending.MainFrame()->close());
        Cglt30_loaderApp next(socket);
        QCOMPARE(next.InitInstance({QStringLiteral("vmr24-loader")}), Cglt30_loaderApp::StartResult::Started);
    }

    void theRunningLoaderOpensAHandedFile()
    {
#ifdef _WIN32
        QSKIP("A Windows pipe holds the sender until the running loader reads, which needs a second "
              "thread or process: aSecondStartSaysOnStderrThatALoaderRuns hands a file over between processes");
#endif
        const QString path = PathOf(QStringLiteral("handed.lod"));
        App()->SetSaveFileChooser([path](QWidget*, const QString&, const QString&) { return path; });
        // Written through the fixture's own application, leaving a valid file on disk for the two
        // instances below.
        QVERIFY(App()->SaveDocument(App()->CreateDocument(QStringLiteral("Handed"), QStringLiteral("3")), true));

        const QString socket = PathOf(QStringLiteral("instance"));
        Cglt30_loaderApp running(socket);
        QCOMPARE(running.InitInstance({QStringLiteral("vmr24-loader")}), Cglt30_loaderApp::StartResult::Started);
        Cglt30_loaderApp second(socket);
        QCOMPARE(second.InitInstance({QStringLiteral("vmr24-loader"), path}),
                 Cglt30_loaderApp::StartResult::HandedOver);
        // A start that hands over its file builds no main window.
        QCOMPARE(second.MainFrame(), nullptr);
        // Both instances share this thread, so the request is read only when the wait runs the
        // event loop, after second has already returned.
        QTRY_COMPARE(running.MainFrame()->ChildFrames().size(), 1);
        QCOMPARE(running.MainFrame()->ChildFrames()[0]->Title(), QStringLiteral("Handed"));
    }
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included after it.
QTEST_MAIN(DocumentCommandsTest)
#include "DocumentCommandsTest.moc"
