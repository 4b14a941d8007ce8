/*
 * Drives the Machine_Set dialog without a user: each test builds its own dialog, has it propose
 * texts, edits the child widgets found by object name, and then reads the labels, the OK button
 * and the error flags. Two sets of texts must be kept apart: what the line edits show, and what
 * Name and Address return. The second set is expected to follow accept, and to stay as it was
 * after reject or a refused accept.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/FieldAppearance.h"
#include "shell/Machine_Set.h"

class MachineSetTest : public QObject {
    Q_OBJECT

    static QLineEdit* Field(const Machine_Set& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
    // The names passed in must match the dialog's object names, because findChild returns null
    // when nothing matches.
    static bool LabelRed(const Machine_Set& dialog, const char* name)
    {
        return CaptionShowsError(dialog.findChild<QLabel*>(name));
    }
    static bool OkEnabled(const Machine_Set& dialog) { return dialog.findChild<QPushButton*>("ok")->isEnabled(); }

private slots:
    void proposesNameAndAddressFromNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("first New") << 1 << "VMR24_1"
                                   << "1";
        QTest::newRow("two documents open") << 3 << "VMR24_3"
                                            << "3";
    }

    void proposesNameAndAddressFromNumber()
    {
        QFETCH(int, number);
        Machine_Set dialog;
        // Nothing is confirmed yet, so both texts are empty; the proposals below show up in the
        // fields alone.
        QVERIFY(dialog.Name().isEmpty());
        QVERIFY(dialog.Address().isEmpty());
        dialog.SetNumber(number);
        // open returns at once, unlike exec, so the test can go on while the dialog is up.
        dialog.open();
        QTEST(Field(dialog, "name")->text(), "name");
        QTEST(Field(dialog, "address")->text(), "address");
        QVERIFY(OkEnabled(dialog));
        dialog.reject();
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        // The accepted range is 1 to 255, tested on both sides of each end.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("256") << "256" << true;
        QTest::newRow("abc") << "abc" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("minus") << "-1" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("255") << "255" << false;
        // The leading digits decide: "12x" counts as 12 and passes, while "abc" has none and
        // fails.
        QTest::newRow("leading digits") << "12x" << false;
    }

    void addressCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, error);
        Machine_Set dialog;
        dialog.ProposeFields();
        // No other call comes between this and the checks, so the dialog has to judge the text on
        // the change itself.
        Field(dialog, "address")->setText(text);
        QCOMPARE(LabelRed(dialog, "addressLabel"), error);
        QVERIFY(!LabelRed(dialog, "nameLabel"));
        QCOMPARE(OkEnabled(dialog), !error);
        QCOMPARE(dialog.ErrorFlags(), error ? Machine_Set::kAddressOutOfRange : 0u);
    }

    void emptyNameBlocksOk()
    {
        Machine_Set dialog;
        dialog.ProposeFields();
        Field(dialog, "name")->clear();
        QVERIFY(LabelRed(dialog, "nameLabel"));
        QVERIFY(!OkEnabled(dialog));
        Field(dialog, "address")->setText("0");
        // The flags are separate bits, so two bad fields show up together.
        QCOMPARE(dialog.ErrorFlags(), Machine_Set::kNameEmpty | Machine_Set::kAddressOutOfRange);
        dialog.accept();
        // accept is refused while an error stands: the result stays at Rejected and no text is
        // taken over.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.Name().isEmpty());
        Field(dialog, "name")->setText("A");
        Field(dialog, "address")->setText("7");
        QVERIFY(!LabelRed(dialog, "nameLabel"));
        QVERIFY(OkEnabled(dialog));
    }

    void fieldLengthsAreLimited()
    {
        Machine_Set dialog;
        dialog.ProposeFields();
        auto* name = Field(dialog, "name");
        name->clear();
        // Typed as key events, 19 letters leave the first 16.
        QTest::keyClicks(name, "ABCDEFGHIJKLMNOPQRS");
        QCOMPARE(name->text(), QString("ABCDEFGHIJKLMNOP"));
        auto* address = Field(dialog, "address");
        address->clear();
        QTest::keyClicks(address, "1234");
        QCOMPARE(address->text(), QString("123"));
    }

    void okKeepsTextsUntilNextConfirmation()
    {
        Machine_Set dialog;
        dialog.ProposeFields();
        Field(dialog, "name")->setText("Meter A");
        Field(dialog, "address")->setText("12");
        dialog.accept();
        QCOMPARE(dialog.Name(), QString("Meter A"));
        QCOMPARE(dialog.Address(), QString("12"));

        // A later New proposes afresh; cancelling it keeps the last confirmed texts.
        dialog.SetNumber(2);
        dialog.open();
        QCOMPARE(Field(dialog, "name")->text(), QString("VMR24_2"));
        dialog.reject();
        QCOMPARE(dialog.Name(), QString("Meter A"));
        QCOMPARE(dialog.Address(), QString("12"));
    }
};

QTEST_MAIN(MachineSetTest)
#include "MachineSetTest.moc"
