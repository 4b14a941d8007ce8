/*
 * Runs the started application through its main window and checks how document frames, the tree,
 * the form views, the commands and the message boxes react to real Qt events. init() builds a new
 * RunningApp before a test and cleanup() destroys it; a test then gets its frames from
 * CreateDocument and acts on them through the tree, the form's fields or the main window's
 * actions. The PrivateProfile is shared by the tests of the class, and RunningApp clears it unless
 * told to keep it. Where a message box is expected, a MessageRecorder or a timer has to be in
 * place first, or the test would wait for a user.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/CAboutDlg.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CGltSplitterWnd.h"
#include "shell/CLeftView.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/WindowPlacement.h"

// The main window, the document frames and the navigation between views.
class ShellFrameTest : public QObject {
    Q_OBJECT

    PrivateProfile m_profile;
    // Declared after m_profile, so the profile's paths are redirected before an application exists
    // and the application is destroyed before the folder goes.
    std::unique_ptr<RunningApp> m_run;

    // Asks m_run at each call, so it also finds the second application that
    // theMainWindowOpensWhereItWasLeft() starts; a pointer kept from before would dangle there.
    CMainFrame* Main() const { return m_run->app->MainFrame(); }
    bool Enabled(int id) const
    {
        // Recomputes the states first, so that the flag read below reflects the focus, selection
        // and document of this moment.
        Main()->UpdateCommandStates();
        return Main()->Action(id)->isEnabled();
    }
    static QLineEdit* AddressField(CChildFrame* frame)
    {
        // Searches the view shown now, by object name. The result is null when that view has no
        // such field, so call it again after a switch instead of keeping the pointer.
        return frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"));
    }
    static void ClickItem(CLeftView* tree, ViewKind kind)
    {
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the tree itself. This takes the mouse path, which the application can refuse, where
        // setCurrentItem() moves the selection directly.
        const QRect rect = tree->visualItemRect(tree->ItemOf(kind));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    void init() { m_run = std::make_unique<RunningApp>(); }
    // Destroys the application here, since the assignment in init() would build the next one while
    // the old one still existed.
    void cleanup() { m_run.reset(); }

    // frameGeometry() includes the title bar and borders, so these must fit on the screen too. The
    // check polls because the window system may settle the frame some time after show().
    void aWindowNeverOpensLargerThanTheScreen()
    {
        QWidget window;
        window_placement::Restore(&window, QStringLiteral("Probe"), QSize(4000, 3000));
        window.show();
        QTRY_VERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
    }

    void theMainWindowOpensWhereItWasLeft()
    {
        // geometry() leaves out the window's frame, so the position 40, 30 and the size 500 x 400
        // have to come back exactly, without drifting by the height of a title bar.
        const QRect left(40, 30, 500, 400);
        Main()->setGeometry(left);
        QVERIFY(Main()->close());
        // The right-hand side runs first: the second application starts while the closed one still
        // exists, and the old one is destroyed by the assignment. Passing false keeps the profile,
        // where the geometry was stored.
        m_run = std::make_unique<RunningApp>(false);  // the same profile
        Main()->show();
        QCOMPARE(Main()->geometry(), left);
    }

    // A document's window opens at the size of its view, and grows for a
    // larger one as far as the main window lets it: nothing to scroll.
    void aDocumentShowsEachViewWhole()
    {
        // The main window limits how far a document can grow, so its size is fixed before the
        // frame is created.
        Main()->resize(1000, 760);
        Main()->show();
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        for (ViewKind kind : {ViewKind::Product, ViewKind::Initial, ViewKind::DoDi, ViewKind::Logging,
                              ViewKind::TimeSignal, ViewKind::Monitor}) {
            frame->SwitchView(kind);
            // Lets the layout changes that the switch has posted take effect before the scroll
            // bars are looked at.
            QApplication::processEvents();
            // The splitter's second widget must be the scroll area around the form; its bars tell
            // whether the view fits.
            const auto* pane = qobject_cast<QScrollArea*>(frame->Splitter()->widget(1));
            QVERIFY(pane);
            QVERIFY2(!pane->horizontalScrollBar()->isVisible() && !pane->verticalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("view %1: %2x%3 for %4x%5")
                                    .arg(static_cast<int>(kind))
                                    .arg(pane->viewport()->width())
                                    .arg(pane->viewport()->height())
                                    .arg(frame->CurrentFormView()->sizeHint().width())
                                    .arg(frame->CurrentFormView()->sizeHint().height())));
        }
    }

    // A number is not given out again: with frame 1 closed, the next document becomes 3 although
    // two frames are left.
    void framesAreNumberedForTheWholeRun()
    {
        CChildFrame* first = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CChildFrame* second = m_run->app->CreateDocument(QStringLiteral("B"), QStringLiteral("2"));
        QCOMPARE(first->FrameNumber(), 1);
        QCOMPARE(second->FrameNumber(), 2);
        QVERIFY(first->close());
        // A closed frame is deleted through a deferred event, which processEvents() does not
        // deliver. It is sent by hand here, so that the frame is gone before the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CChildFrame* third = m_run->app->CreateDocument(QStringLiteral("C"), QStringLiteral("3"));
        QCOMPARE(third->FrameNumber(), 3);
        QCOMPARE(Main()->ChildFrames().size(), 2);
    }

    // The name given to CreateDocument has to reach three places: the frame's title, the tree's
    // product item and the main window's title. Once the last document is gone, the main window
    // falls back to its bare name.
    void titlesCarryTheDeviceName()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("Meter A"), QStringLiteral("5"));
        QCOMPARE(frame->Title(), QStringLiteral("Meter A"));
        QCOMPARE(frame->LeftView()->ItemOf(ViewKind::Product)->text(0), QStringLiteral("Meter A"));
        QCOMPARE(Main()->windowTitle(), QStringLiteral("VMR24_Loader - Meter A"));
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Main()->windowTitle(), QStringLiteral("VMR24_Loader"));
    }

    // Without a document the commands that open one or concern the whole application stay
    // available, and those that need a document or a field are disabled. A failure prints the id
    // of the command. The menu bar is compared by its number of menus, not by their content.
    void commandsWithoutADocument()
    {
        using namespace command;
        for (int id : {FileNew, FileOpen, CommSettingsDialog, AppExit, AppAbout, Manual})
            QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        for (int id : {FileClose, FileSave, FileSaveAs, Read, Write, AcquireLogs, Monitor, EditCopy, EditUndo})
            QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        QCOMPARE(Main()->menuBar()->actions().size(), Main()->NoDocumentMenus().size());
    }

    // The About box keeps its text and tells which build it is, as vmr24ctl --version does.
    void aboutShowsTheBuildsVersion()
    {
        // The dialog need not be shown, as its labels are found by object name. The version label
        // is a fixed text, while the build label follows VMR24_TEST_VERSION, a macro that must
        // expand to a string literal.
        CAboutDlg about(Main());
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("version"))->text(),
                 QStringLiteral("VMR24_loader Version 1.0.0.1"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("build"))->text(),
                 QString::fromUtf8("ビルド ") + QStringLiteral(VMR24_TEST_VERSION));
    }

    void progressBarSitsOnTheMessagePaneAndClamps()
    {
        CProgressStatusBar* bar = Main()->StatusBar();
        bar->ShowProgress();
        // ProgressPane() is 0 while the bar lies on the message pane and 1 once it is hidden
        // again.
        QCOMPARE(bar->ProgressPane(), 0);
        QVERIFY(bar->ProgressBar()->isVisible());
        // Widening the window lays the panes out anew. The bar must follow, so its geometry is
        // compared with that of the first label after the events have run.
        Main()->resize(Main()->width() + 150, Main()->height());
        QApplication::processEvents();
        QCOMPARE(bar->ProgressBar()->geometry(), bar->findChildren<QLabel*>().first()->geometry());
        // QProgressBar ignores a value outside its range, so the limits must be applied before it
        // gets the value: 1200 arrives as 1000, and -5 as 0 instead of leaving the 1000 in place.
        bar->SetProgressPosition(1200);
        QCOMPARE(bar->ProgressBar()->value(), 1000);
        bar->SetProgressPosition(-5);
        QCOMPARE(bar->ProgressBar()->value(), 0);
        bar->HideProgress();
        QCOMPARE(bar->ProgressPane(), 1);
        QVERIFY(!bar->ProgressBar()->isVisible());
    }

    // Qt sends a status tip event when the pointer enters a menu item and one with an empty tip
    // when it leaves. The empty one must bring back the idle text rather than blank the pane. The
    // last check ties the prompt to the Read action's own tip.
    void messagePaneShowsThePromptThenTheIdleText()
    {
        QStatusTipEvent prompt(QString::fromUtf8("読み込み"));
        QApplication::sendEvent(Main(), &prompt);
        QCOMPARE(Main()->StatusBar()->PaneText(0), QString::fromUtf8("読み込み"));
        QStatusTipEvent idle{QString()};
        QApplication::sendEvent(Main(), &idle);
        QCOMPARE(Main()->StatusBar()->PaneText(0), QString::fromUtf8("レディ"));
        QCOMPARE(Main()->Action(command::Read)->statusTip(), QString::fromUtf8("読み込み"));
    }

    void editCommandsFollowTheFocusedField()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("12"));
        Main()->activateWindow();
        QLineEdit* field = AddressField(frame);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Setting the cursor drops a selection, so Copy has nothing to work on at first.
        field->setCursorPosition(0);
        QVERIFY(!Enabled(command::EditCopy));
        field->selectAll();
        QVERIFY(Enabled(command::EditCopy));
        // Paste depends on the clipboard holding text, so the test puts its own there.
        QApplication::clipboard()->setText(QStringLiteral("7"));
        QVERIFY(Enabled(command::EditPaste));
        QVERIFY(!Enabled(command::EditUndo));
        // The whole text is still selected, so the paste replaces "12" by "7" instead of inserting
        // it. Undo was disabled before, as a text set by the program is no edit of the user; now
        // one undo restores "12".
        Main()->Action(command::EditPaste)->trigger();
        QCOMPARE(field->text(), QStringLiteral("7"));
        QVERIFY(Enabled(command::EditUndo));
        Main()->Action(command::EditUndo)->trigger();
        QCOMPARE(field->text(), QStringLiteral("12"));
    }

    // Leaving the product view stores its field in the document, where the text "42" becomes the
    // number 42. Coming back fills the field from there, and AddressField() looks it up again
    // because the view may be a new object.
    void switchingViewsKeepsEdits()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        AddressField(frame)->setText(QStringLiteral("42"));
        tree->setCurrentItem(tree->ItemOf(ViewKind::Initial));
        QCOMPARE(frame->CurrentViewKind(), ViewKind::Initial);
        QCOMPARE(frame->GetDocument()->commAddress, 42);
        tree->setCurrentItem(tree->ItemOf(ViewKind::Product));
        QCOMPARE(AddressField(frame)->text(), QStringLiteral("42"));
    }

    void inputErrorRefusesAClickAndKeepsTheSelection()
    {
        // Takes over the message boxes for this test. Its destructor removes the handler at the
        // end of the function, before cleanup() destroys the application.
        MessageRecorder messages;
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        CGlt30FormView* view = frame->CurrentFormView();
        // The address may be 1 to 255, so 0 is an input error; it blocks saving as well as leaving
        // the view.
        AddressField(frame)->setText(QStringLiteral("0"));
        QVERIFY(frame->RightViewHasInputError());
        QVERIFY(!Enabled(command::FileSave));

        // A refused click asks once, puts the selection back on the product item and leaves the
        // same view object in place.
        ClickItem(tree, ViewKind::DoDi);
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text,
                 QString::fromUtf8("入力値が異常のパラメタがあります\n通信アドレス: 1～255"));
        QCOMPARE(messages.requests[0].caption, QString::fromUtf8("入力範囲エラー"));
        QCOMPARE(tree->currentItem(), tree->ItemOf(ViewKind::Product));
        QCOMPARE(frame->CurrentFormView(), view);

        // The keyboard moves the highlight, but the view stays.
        tree->setFocus();
        // One step down from the product item reaches the initial settings. The highlight and the
        // shown view now differ, and no second message appears.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), tree->ItemOf(ViewKind::Initial));
        QCOMPARE(frame->CurrentFormView(), view);
        QCOMPARE(messages.requests.size(), 1);

        // With 3 the address is in range again, so the same click goes through, even though the
        // highlight is not on the shown view's item.
        AddressField(frame)->setText(QStringLiteral("3"));
        ClickItem(tree, ViewKind::DoDi);
        QCOMPARE(frame->CurrentViewKind(), ViewKind::DoDi);
    }

    // A damaged value in a field its mode greys out cannot be mended there: the
    // view must still let the user go, without any value changing.
    void greyedDamagedFieldTrapsNoView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("delay");  // else the S phase's correction angle
        // Kept in tenths, as the row names tell: 20000 is a delay of 2000.0 and 2000 an angle of
        // 200.0.
        QTest::addColumn<int>("raw");
        QTest::newRow("DO delay 2000.0 under NON") << int(ViewKind::DoDi) << true << 20000;
        QTest::newRow("S angle 200.0 on a single-phase meter") << int(ViewKind::Initial) << false << 2000;
    }

    void greyedDamagedFieldTrapsNoView()
    {
        QFETCH(int, view);
        QFETCH(bool, delay);
        QFETCH(int, raw);
        MessageRecorder messages;
        // Refuses the question that OnRead() asks, so that no transfer starts.
        messages.answer = false;
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        Cglt30_loaderDoc& doc = *frame->GetDocument();
        // Mode 0 and wiring system 1 grey out the fields of the two rows. Both are set for either
        // row, as one does not disturb the other.
        doc.doMode[0] = 0;
        doc.wiringSystem = 1;
        // A reference into the document's own array, so that the last comparison reads what the
        // document holds after the view was left. The value is damaged before the click, because a
        // view reads the document when it opens.
        std::int32_t& damaged = delay ? doc.doDelay[0] : doc.pfCorrectionAngle[1];
        damaged = raw;
        CLeftView* tree = frame->LeftView();
        ClickItem(tree, static_cast<ViewKind>(view));
        QCOMPARE(frame->CurrentViewKind(), static_cast<ViewKind>(view));

        // An input error would disable saving, as in
        // inputErrorRefusesAClickAndKeepsTheSelection(), so an enabled command shows that the
        // greyed field is not counted as one.
        QVERIFY(Enabled(command::FileSave));
        // Reading must get as far as its own question instead of stopping at a range message.
        frame->OnRead();
        QCOMPARE(messages.Texts(),
                 QStringList{QString::fromUtf8("電力計からデータを読み込みますか？\n%1 (通信アドレス %2)")
                                 .arg(frame->Title())
                                 .arg(frame->GetDocument()->commAddress)});
        // The view is left without a further message, and the raw value stays as it was: storing
        // the view neither limits nor resets it.
        ClickItem(tree, ViewKind::Product);
        QCOMPARE(frame->CurrentViewKind(), ViewKind::Product);
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(damaged, raw);
    }

    void operationKeysAskTheirQuestion_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << QString::fromUtf8("読み込み処理");
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << QString::fromUtf8("書き込み処理");
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << QString::fromUtf8("ロギング取得処理");
    }

    void operationKeysAskTheirQuestion()
    {
        QFETCH(int, key);
        QFETCH(QString, caption);
        MessageRecorder messages;
        // The question is refused, so the test sees its caption while no operation starts on the
        // line.
        messages.answer = false;
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        Main()->activateWindow();
        frame->LeftView()->setFocus();
        QTRY_VERIFY(frame->LeftView()->hasFocus());
        // A disabled action does not react to its shortcut, so the states are brought up to date
        // before the key is pressed.
        Main()->UpdateCommandStates();
        QTest::keyClick(frame->LeftView(), static_cast<Qt::Key>(key), Qt::ControlModifier);
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].caption, caption);
        QVERIFY(!frame->IsRunning());
    }

    void splitterBarCannotBeDragged()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CGltSplitterWnd* splitter = frame->Splitter();
        const QList<int> before = splitter->sizes();
        // Handle 1 lies between the first and the second widget; Qt keeps handle 0 hidden.
        // Dragging it from x = 1 to x = 60 would change the sizes if the bar could be moved.
        QSplitterHandle* handle = splitter->handle(1);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 10));
        QTest::mouseMove(handle, QPoint(60, 10));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(splitter->sizes(), before);
    }

    // The bar cannot be moved: nothing else may move it either.
    void treeKeepsItsWidth()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        QCoreApplication::processEvents();
        // The width after the first layout is the reference for the steps below, and it must
        // already be enough for the tree's items.
        const int width = tree->width();
        QVERIFY(width >= tree->FittingWidth());
        // Lets pending layouts run, then compares. QVERIFY2 returns from this lambda alone, so
        // after a failure the remaining steps still run and report under their own names.
        const auto keeps = [&](const char* after) {
            QCoreApplication::processEvents();
            QVERIFY2(
                tree->width() == width,
                qPrintable(
                    QStringLiteral("%1: %2 px instead of %3").arg(QLatin1String(after)).arg(tree->width()).arg(width)));
        };
        // The product view is open at the start and therefore comes last, so that the first click
        // already changes the view.
        for (ViewKind kind : {ViewKind::Initial, ViewKind::DoDi, ViewKind::Logging, ViewKind::TimeSignal,
                              ViewKind::Monitor, ViewKind::Product}) {
            ClickItem(tree, kind);
            keeps("a view switch");
        }
        frame->showMaximized();
        keeps("maximising");
        frame->showNormal();
        keeps("restoring");
        ClickItem(tree, ViewKind::TimeSignal);
        // Here no events are processed between maximising and restoring, unlike in the pair above,
        // and the time signals are shown instead of the product view.
        frame->showMaximized();
        frame->showNormal();
        keeps("maximising and restoring the time signals");
    }

    void documentWindowsCloseWithCtrlF4()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        // QPointer turns null when the frame is deleted, which proves that Ctrl+F4 closed and
        // destroyed the window instead of hiding it.
        QPointer<CChildFrame> alive(frame);
        Main()->activateWindow();
        frame->LeftView()->setFocus();
        QTRY_VERIFY(frame->LeftView()->hasFocus());
        QTest::keyClick(frame->LeftView(), Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    void maximisedFrameShowsItsTitleOnce()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("Meter A"), QStringLiteral("1"));
        // Qt can add the title of a maximised document window to the main window's, which already
        // names the document. The name must still appear once, and restoring must leave no
        // addition behind.
        frame->showMaximized();
        QCOMPARE(Main()->windowTitle().count(QStringLiteral("Meter A")), 1);
        QVERIFY(Main()->windowTitle().startsWith(QStringLiteral("VMR24_Loader - ")));
        frame->showNormal();
        QCOMPARE(Main()->windowTitle(), QStringLiteral("VMR24_Loader - Meter A"));
    }

    void boxesShowTheirKindAndTheWholeCaption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        using messagebox::Kind;
        QTest::newRow("information") << int(Kind::Information) << int(QMessageBox::Information) << QStringList{"OK"};
        QTest::newRow("warning") << int(Kind::Warning) << int(QMessageBox::Warning) << QStringList{"OK"};
        QTest::newRow("question") << int(Kind::Question) << int(QMessageBox::Question)
                                  << QStringList{"OK", QString::fromUtf8("キャンセル")};
        QTest::newRow("yes or no") << int(Kind::YesNoQuestion) << int(QMessageBox::Question)
                                   << QStringList{QString::fromUtf8("はい"), QString::fromUtf8("いいえ")};
    }

    void boxesShowTheirKindAndTheWholeCaption()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        const QString caption = QString::fromUtf8("ロギング取得処理");
        bool shown = false;
        int shownIcon = 0;
        QStringList shownButtons;
        int width = 0;
        int captionRoom = 0;
        // messagebox::Show() blocks until the box is closed, so this timer looks at the box from
        // inside the box's own event loop. It is declared after the variables it captures by
        // reference and so is destroyed before them.
        QTimer inspector;
        inspector.callOnTimeout([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick may come before the box is up, or after it was already inspected; neither may
            // change the results.
            if (!box || shown)
                return;
            shown = true;
            shownIcon = box->icon();
            for (QAbstractButton* button : box->buttons())
                shownButtons.append(button->text());
            width = box->width();
            // The caption in a bold face beside the title bar's icon and three buttons.
            QFont titleFont = box->font();
            titleFont.setBold(true);
            // The icon and the three buttons are each taken to be as wide as the title bar is
            // high, hence the factor 4: at a height of 30 they add 120 pixels to the caption.
            captionRoom = QFontMetrics(titleFont).horizontalAdvance(caption) +
                4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            // Ends the box's event loop, so that Show() returns to the test.
            box->done(0);
        });
        inspector.start(20);
        messagebox::Show(Main(), QString::fromUtf8("異常終了しました"), caption, static_cast<messagebox::Kind>(kind));
        QVERIFY(shown);
        QCOMPARE(shownIcon, icon);
        // The order of the buttons depends on the platform's style, so both lists are sorted and
        // just the texts are compared.
        shownButtons.sort();
        buttons.sort();
        QCOMPARE(shownButtons, buttons);
        QVERIFY2(width >= captionRoom, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(captionRoom)));
    }

    void tabInTheTreeMovesIntoTheForm()
    {
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        Main()->activateWindow();
        frame->LeftView()->setFocus();
        QTRY_VERIFY(frame->LeftView()->hasFocus());
        // Tab would normally be free to move within the tree or to another widget. The focus has
        // to land on some field inside the form; which one is left open.
        QTest::keyClick(frame->LeftView(), Qt::Key_Tab);
        QVERIFY(frame->CurrentFormView()->isAncestorOf(QApplication::focusWidget()));
    }
};

// The test class is declared in this .cpp, so the moc output included below is needed for its
// slots to be found and run.
QTEST_MAIN(ShellFrameTest)
#include "ShellFrameTest.moc"
