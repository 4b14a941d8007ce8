#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ShellFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CLeftView.h"

namespace {

// A field of a view, a value out of its range and one within it, and the line
// that names the field in the refusal.
struct FieldCase {
    const char* kind;
    ViewKind view;
    const char* field;
    const char* caption;
    const char* wrong;
    const char* right;
    const char* line;
};

const FieldCase kFieldCases[] = {
    {"decimal", ViewKind::Initial, "lightLoadLimiter", "lightLoadLimiterLabel", "25", "20",
     "軽負荷リミッタ: 0.01～20.00"},
    {"integer", ViewKind::Product, "address", "addressLabel", "256", "255", "通信アドレス: 1～255"},
    {"follows the year and month", ViewKind::Logging, "startDay", "startDayCaption", "29", "28", "ログ開始 日: 1～28"},
    {"list with typed numbers", ViewKind::DoDi, "delay1", "delay1Label", "1000.1", "off",
     "DO 1 ディレイ時間: off または 0.0～1000.0"},
};

const QString kFirstLine = QString::fromUtf8("入力値が異常のパラメタがあります");

// A document whose fields below are all editable: an alarm on DO 1 (its delay
// counts) and logging started by time, from a February with 28 days.
void MakeEveryFieldEditable(Cglt30_loaderDoc& doc)
{
    doc.doMode[0] = 1;
    doc.logTrigger = 1;
    doc.logStartYear = 2013;
    doc.logStartDate = (2 << 8) | 1;
}

// The line edit of a field, also of an editable list.
QLineEdit* EditOf(const QWidget* view, const QString& name)
{
    if (auto* list = view->findChild<QComboBox*>(name))
        return list->lineEdit();
    return view->findChild<QLineEdit*>(name);
}

void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

Q_DECLARE_METATYPE(const FieldCase*)

// A refusal on an input error names each field in error with what it takes,
// and the field tells the same range while it is wrong.
class InputErrorMessageTest : public QObject {
    Q_OBJECT

    PrivateProfile m_profile;
    std::unique_ptr<RunningApp> m_run;
    CChildFrame* m_frame = nullptr;

    CGlt30FormView* Show(ViewKind kind)
    {
        CLeftView* tree = m_frame->LeftView();
        tree->setCurrentItem(tree->ItemOf(kind));
        return m_frame->CurrentFormView();
    }
    // A click on another item of the tree, which the error refuses.
    void ClickAway(ViewKind from)
    {
        CLeftView* tree = m_frame->LeftView();
        const ViewKind other = from == ViewKind::Product ? ViewKind::Initial : ViewKind::Product;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->ItemOf(other)).center());
    }

private slots:
    void init()
    {
        m_run = std::make_unique<RunningApp>();
        m_frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        MakeEveryFieldEditable(*m_frame->GetDocument());
    }
    void cleanup() { m_run.reset(); }

    void aFieldInErrorIsNamedWithItsRange_data()
    {
        QTest::addColumn<const FieldCase*>("c");
        for (const FieldCase& c : kFieldCases)
            QTest::newRow(c.kind) << &c;
    }

    void aFieldInErrorIsNamedWithItsRange()
    {
        QFETCH(const FieldCase*, c);
        MessageRecorder messages;
        CGlt30FormView* form = Show(c->view);
        QLineEdit* edit = EditOf(form, QString::fromLatin1(c->field));
        const QLabel* label = form->findChild<QLabel*>(QString::fromLatin1(c->caption));
        QVERIFY(edit && label);

        Type(edit, QString::fromUtf8(c->wrong));
        ClickAway(c->view);
        const QString line = QString::fromUtf8(c->line);
        QCOMPARE(messages.Texts(), QStringList{kFirstLine + u'\n' + line});
        QCOMPARE(m_frame->CurrentFormView(), form);
        const QString range = line.section(QStringLiteral(": "), 1);
        QCOMPARE(edit->toolTip(), range);
        QCOMPARE(label->toolTip(), range);

        Type(edit, QString::fromUtf8(c->right));
        QVERIFY(!m_frame->RightViewHasInputError());
        QCOMPARE(edit->toolTip(), QString());
        QCOMPARE(label->toolTip(), QString());
    }

    void everyFieldInErrorHasALineInTheViewsOrder()
    {
        MessageRecorder messages;
        CGlt30FormView* form = Show(ViewKind::Initial);
        Type(EditOf(form, QStringLiteral("angleR")), QStringLiteral("10.1"));
        Type(EditOf(form, QStringLiteral("lightLoadLimiter")), QStringLiteral("0"));
        ClickAway(ViewKind::Initial);
        QCOMPARE(messages.Texts(),
                 QStringList{kFirstLine +
                             QString::fromUtf8("\n軽負荷リミッタ: 0.01～20.00"
                                               "\nR相 力率補正角度: -10.0～10.0")});
    }
};

QTEST_MAIN(InputErrorMessageTest)
#include "InputErrorMessageTest.moc"
