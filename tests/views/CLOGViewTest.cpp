#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <memory>

#include "ShellFixture.h"
#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/FieldAppearance.h"
#include "views/CLOGView.h"

namespace {

using Doc = Cglt30_loaderDoc;

// Every parameter of the logging group.
constexpr std::int32_t Doc::*kLoggingParameters[] = {
    &Doc::loggingEnd,   &Doc::logKind,      &Doc::logTrigger,         &Doc::logStartYear,
    &Doc::logStartDate, &Doc::logStartTime, &Doc::logEndYear,         &Doc::logEndDate,
    &Doc::logEndTime,   &Doc::logInterval,  &Doc::logCapacityWarning,
};
// The data rows below address a parameter by its index in this table, from 0 for loggingEnd to 10
// for logCapacityWarning. Reordering the table silently points those rows at other fields.
constexpr std::size_t kParameterCount = std::size(kLoggingParameters);

// Copies the values out through the member pointers, so that a snapshot taken before an operation
// can be compared with the document after it.
std::array<std::int32_t, kParameterCount> LoggingValues(const Doc& doc)
{
    std::array<std::int32_t, kParameterCount> values{};
    for (std::size_t i = 0; i < kParameterCount; ++i)
        values[i] = doc.*kLoggingParameters[i];
    return values;
}

// The user's choice: arrow keys, which the list reports as activated.
void Choose(QComboBox* list, int index)
{
    // Each key moves the selection by one, so the index must exist in the list or the loop would
    // not end. If it is already current, no key is sent and the view is not told of a choice. An
    // empty selection, index -1, also moves down from here.
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}

// The order counts: dateAndTimeChecks uses the position, 0 or 1, as the shift of the error bits.
const QStringList kBlocks = {QStringLiteral("start"), QStringLiteral("end")};

}  // namespace

class CLOGViewTest : public QObject, protected ViewFixture<CLOGView> {
    Q_OBJECT


    QComboBox* List(const QString& name) const { return m_view->findChild<QComboBox*>(name); }
    QLineEdit* Edit(const QString& name) const { return m_view->findChild<QLineEdit*>(name); }
    bool CaptionRed(const QString& name) const { return CaptionShowsError(m_view->findChild<QLabel*>(name)); }

    // Sets the texts of one block's edits, the year first.
    void EnterDateTime(const QString& block, const QStringList& texts)
    {
        // Same order as the texts passed in, which must be four. Setting them one after the other
        // can mark a field in between, for example a day the old month lacks, so only the state
        // after the last one is meaningful.
        const QStringList fields = {"Year", "Month", "Day", "Time"};
        for (qsizetype i = 0; i < fields.size(); ++i)
            Edit(block + fields[i])->setText(texts[i]);
    }

private slots:
    // The trigger is set before the view opens because the view takes the enabling of the edits
    // from it. With disabled edits, typed keys would be ignored and HasInputError would stay
    // false.
    void init()
    {
        m_doc = std::make_unique<Doc>("VMR24_1", "1");
        m_doc->logTrigger = 1;  // TIME: every edit enabled
        OpenView();
    }

    void cleanup() { CloseView(); }

    // The blanks in front of some options belong to the expected text.
    void listsOfferTheirOptions_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("logging end") << "loggingEnd" << QStringList{"off", " on"};
        QTest::newRow("kind") << "logKind" << QStringList{"LOG1", "LOG2", "LOG3", "LOG4"};
        QTest::newRow("trigger") << "logTrigger" << QStringList{"DI", "TIME", "E_LES"};
        QTest::newRow("interval") << "logInterval" << QStringList{"10 Sec",  " 1 Min", "10 Min", " 1 Hour",
                                                                  "10 Hour", " 1 Day", "10 Day", " 1 Month"};
    }

    void listsOfferTheirOptions()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, options);
        QComboBox* combo = List(list);
        // A failed QCOMPARE leaves the function, so a list that is too long cannot index past the
        // end of options below.
        QCOMPARE(combo->count(), options.size());
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemText(i), options[i]);
            // Item data equals the position, which lets the other tests use one number both as the
            // index to choose and as the value stored.
            QCOMPARE(combo->itemData(i).toInt(), i);
        }
    }

    // Dates and times are packed with the first part times 256 plus the second: 0x0C1F is month
    // 12, day 31; 0x0C1E is 12:30; 0x0905 is 09:05, shown with its leading zero.
    void showsTheDocument()
    {
        m_doc->logKind = 3;
        m_doc->logInterval = 7;
        m_doc->logCapacityWarning = 123;  // showing does not reset it to the kind's value
        m_doc->logStartYear = 2024;
        m_doc->logStartDate = 0x0C1F;
        m_doc->logStartTime = 0x0C1E;
        m_doc->logEndTime = 0x0905;
        m_view->ShowFromDocument();
        QCOMPARE(List("logKind")->currentText(), QString("LOG4"));
        QCOMPARE(List("logInterval")->currentText(), QString(" 1 Month"));
        // The number is padded with blanks to four places, which is why the capacity check has to
        // accept blanks in front.
        QCOMPARE(Edit("capacity")->text(), QString(" 123"));
        QCOMPARE(Edit("startYear")->text(), QString("2024"));
        QCOMPARE(Edit("startMonth")->text(), QString("12"));
        QCOMPARE(Edit("startDay")->text(), QString("31"));
        QCOMPARE(Edit("startTime")->text(), QString("12:30"));
        // The end date is not set above, so this is the month a new document starts with.
        QCOMPARE(Edit("endMonth")->text(), QString("01"));
        QCOMPARE(Edit("endTime")->text(), QString("09:05"));
        QVERIFY(!m_view->HasInputError());
    }

    // DI leaves both blocks greyed, TIME opens both, and E_LES opens only the start block.
    void triggerEnablesTheBlocks_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<bool>("endEnabled");
        QTest::newRow("DI") << 0 << false << false;
        QTest::newRow("TIME") << 1 << true << true;
        QTest::newRow("E_LES") << 2 << true << false;
    }

    void triggerEnablesTheBlocks()
    {
        QFETCH(int, trigger);
        QFETCH(bool, startEnabled);
        QFETCH(bool, endEnabled);
        // A failing QCOMPARE returns from this lambda only; the test is then marked as failed but
        // still runs the checks that follow.
        const auto blockEnabled = [this](const QString& block, bool enabled) {
            for (const char* field : {"Year", "Month", "Day", "Time"})
                QCOMPARE(Edit(block + field)->isEnabled(), enabled);
        };
        // Shown from the document...
        m_doc->logTrigger = trigger;
        m_view->ShowFromDocument();
        blockEnabled("start", startEnabled);
        blockEnabled("end", endEnabled);
        // ...and chosen by the user.
        Choose(List("logTrigger"), trigger == 0 ? 2 : 0);
        // The detour to another entry is needed because the list already shows the trigger, and
        // Choose would send no key. For 0 it goes to 2 and back, for 1 and 2 it goes to 0 first.
        Choose(List("logTrigger"), trigger);
        blockEnabled("start", startEnabled);
        blockEnabled("end", endEnabled);
    }

    // A greyed field is still checked and marked, but the user cannot mend it
    // there, so it does not keep the view from being left.
    void disabledFieldsAreStillChecked()
    {
        m_doc->logTrigger = 0;
        m_doc->logStartYear = 2100;
        m_view->ShowFromDocument();
        QVERIFY(!Edit("startYear")->isEnabled());
        QCOMPARE(Edit("startYear")->text(), QString("2100"));
        QVERIFY(CaptionRed("startYearCaption"));
        QVERIFY(!m_view->HasInputError());
        // Choosing TIME enables the edit without touching its text, and the same year 2100 now
        // counts as an input error. 2099 is the last year accepted.
        Choose(List("logTrigger"), 1);
        QVERIFY(Edit("startYear")->isEnabled());
        QVERIFY(m_view->HasInputError());
        Edit("startYear")->setText("2099");
        QVERIFY(!m_view->HasInputError());
    }

    // LOG4 brings 4000, the other kinds 2000.
    void kindSetsTheCapacityWarning_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("capacity");
        QTest::newRow("LOG1 to LOG4") << 0 << 3 << "4000";
        QTest::newRow("LOG4 to LOG1") << 3 << 0 << "2000";
        QTest::newRow("LOG4 to LOG2") << 3 << 1 << "2000";
        QTest::newRow("LOG4 to LOG3") << 3 << 2 << "2000";
    }

    // 1500 is within the limit of every kind and equals neither preset, so a changed text can only
    // come from the choice of the kind.
    void kindSetsTheCapacityWarning()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        m_doc->logKind = from;
        m_doc->logCapacityWarning = 1500;
        m_view->ShowFromDocument();
        Choose(List("logKind"), to);
        QTEST(Edit("capacity")->text(), "capacity");
        QVERIFY(!m_view->HasInputError());
    }

    // The accepted range is 1 to 4000 for LOG4 and 1 to 2000 for the other kinds; 4000 under LOG3
    // is therefore an error. The huge number does not fit a 32-bit integer and must still be
    // marked, not wrap round to something valid.
    void capacityCheckFollowsTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("LOG4 4000") << 3 << "4000" << false;
        QTest::newRow("LOG4 4001") << 3 << "4001" << true;
        QTest::newRow("LOG1 2000") << 0 << "2000" << false;
        QTest::newRow("LOG1 2001") << 0 << "2001" << true;
        QTest::newRow("LOG3 4000") << 2 << "4000" << true;
        QTest::newRow("1") << 0 << "1" << false;
        QTest::newRow("0") << 0 << "0" << true;
        QTest::newRow("empty") << 0 << "" << true;
        QTest::newRow("blanks before") << 0 << "   5" << false;
        QTest::newRow("huge") << 3 << "99999999999999" << true;
    }

    void capacityCheckFollowsTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, error);
        m_doc->logKind = kind;
        m_view->ShowFromDocument();
        Edit("capacity")->setText(text);
        QCOMPARE(CaptionRed("capacityCaption"), error);
        // Compares the whole flag word, so an error reported for an unrelated field fails the row
        // too.
        QCOMPARE(m_view->ErrorFlags(), error ? CLOGView::kCapacityError : 0u);
    }

    // Real key presses are needed here, since setText puts a text into a QLineEdit without asking
    // its validator. The rejected characters drop out and the digits around them stay: 1, 2 and 3
    // remain.
    void capacityTakesDigitsOnly()
    {
        Edit("capacity")->clear();
        QTest::keyClicks(Edit("capacity"), "1-2a.3");
        QCOMPARE(Edit("capacity")->text(), QString("123"));
    }

    // Each row is entered into both blocks; `flags` are the start block's
    // bits, the end block's are the same shifted left by one.
    void dateAndTimeChecks_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<quint32>("flags");
        const quint32 year = CLOGView::kStartYearError;
        const quint32 month = CLOGView::kStartMonthError;
        const quint32 day = CLOGView::kStartDayError;
        const quint32 time = CLOGView::kStartTimeError;
        // 2012 is a leap year and has a 29 February, 2013 does not. The third row also shows that
        // a month of one digit is accepted.
        QTest::newRow("leap day 2012") << QStringList{"2012", "02", "29", "00:00"} << 0u;
        QTest::newRow("no leap day 2013") << QStringList{"2013", "02", "29", "00:00"} << day;
        QTest::newRow("28 February 2013") << QStringList{"2013", "2", "28", "00:00"} << 0u;
        QTest::newRow("31 April") << QStringList{"2015", "04", "31", "00:00"} << day;
        QTest::newRow("31 December") << QStringList{"2015", "12", "31", "00:00"} << 0u;
        QTest::newRow("day 0") << QStringList{"2015", "01", "00", "00:00"} << day;
        // The four rows around the limits fix the valid years as 2011 to 2099, both included.
        QTest::newRow("year 2011") << QStringList{"2011", "01", "01", "00:00"} << 0u;
        QTest::newRow("year 2099") << QStringList{"2099", "01", "01", "00:00"} << 0u;
        QTest::newRow("year 2100") << QStringList{"2100", "01", "01", "00:00"} << year;
        QTest::newRow("year 2010") << QStringList{"2010", "01", "01", "00:00"} << year;
        QTest::newRow("year empty") << QStringList{"", "01", "01", "00:00"} << year;
        QTest::newRow("year with letter") << QStringList{"20a1", "01", "01", "00:00"} << year;
        // With an unusable month only the month is marked; day 01 is not blamed for it.
        QTest::newRow("month 0") << QStringList{"2015", "00", "01", "00:00"} << month;
        QTest::newRow("month 13") << QStringList{"2015", "13", "01", "00:00"} << month;
        QTest::newRow("month 1.") << QStringList{"2015", "1.", "01", "00:00"} << month;
        // A time is one or two hour digits, a colon and exactly two minute digits, from 0:00 to
        // 23:59. The rows 19:00 and 29:00 show that the second hour digit is limited only after a
        // leading 2.
        QTest::newRow("9:05") << QStringList{"2015", "01", "01", "9:05"} << 0u;
        QTest::newRow("09:05") << QStringList{"2015", "01", "01", "09:05"} << 0u;
        QTest::newRow("23:59") << QStringList{"2015", "01", "01", "23:59"} << 0u;
        QTest::newRow("19:00") << QStringList{"2015", "01", "01", "19:00"} << 0u;
        QTest::newRow("24:00") << QStringList{"2015", "01", "01", "24:00"} << time;
        QTest::newRow("29:00") << QStringList{"2015", "01", "01", "29:00"} << time;
        QTest::newRow("12:60") << QStringList{"2015", "01", "01", "12:60"} << time;
        QTest::newRow("1230") << QStringList{"2015", "01", "01", "1230"} << time;
        QTest::newRow("12:3") << QStringList{"2015", "01", "01", "12:3"} << time;
        QTest::newRow("9.05") << QStringList{"2015", "01", "01", "9.05"} << time;
        QTest::newRow("time empty") << QStringList{"2015", "01", "01", ""} << time;
        // These characters count as digits in Unicode, but only the ASCII digits are accepted.
        QTest::newRow("full-width digits") << QStringList{"2015", "01", "01", "１２:３０"} << time;
        // Day 32 is marked even though month 14 gives no month length to compare it with.
        QTest::newRow("everything") << QStringList{"2200", "14", "32", "25:00"} << (year | month | day | time);
    }

    void dateAndTimeChecks()
    {
        QFETCH(QStringList, texts);
        QFETCH(quint32, flags);
        const QStringList fields = {"Year", "Month", "Day", "Time"};
        const quint32 bits[] = {CLOGView::kStartYearError, CLOGView::kStartMonthError, CLOGView::kStartDayError,
                                CLOGView::kStartTimeError};
        // Block 0 is the start block with a shift of 0, block 1 the end block with a shift of 1.
        for (qsizetype b = 0; b < kBlocks.size(); ++b) {
            const int shift = static_cast<int>(b);
            EnterDateTime(kBlocks[b], texts);
            QCOMPARE(m_view->ErrorFlags(), flags << shift);
            // The captions are looked up by block name, so the unshifted start bits serve for both
            // blocks.
            for (qsizetype f = 0; f < fields.size(); ++f)
                QCOMPARE(CaptionRed(kBlocks[b] + fields[f] + "Caption"), (flags & bits[f]) != 0);
            // Makes the block valid again. ErrorFlags covers both blocks, so bits left over from
            // the start block would spoil the comparison for the end block.
            EnterDateTime(kBlocks[b], {"2015", "01", "01", "00:00"});
            QCOMPARE(m_view->ErrorFlags(), 0u);
        }
    }

    // A day that the new year or month no longer has is marked at once.
    void dayFollowsYearAndMonth()
    {
        // 31 January is valid; changing only the month to February marks the day, and March, which
        // has 31 days, clears it again.
        EnterDateTime("start", {"2013", "01", "31", "00:00"});
        QVERIFY(!m_view->HasInputError());
        Edit("startMonth")->setText("02");
        QCOMPARE(m_view->ErrorFlags(), CLOGView::kStartDayError);
        Edit("startMonth")->setText("03");
        QVERIFY(!m_view->HasInputError());
        EnterDateTime("end", {"2013", "02", "29", "00:00"});
        QCOMPARE(m_view->ErrorFlags(), CLOGView::kEndDayError);
        // 2016 is a leap year, so 29 February becomes valid without the day being touched.
        Edit("endYear")->setText("2016");
        QVERIFY(!m_view->HasInputError());
    }

    // The fields take 4 characters for a year, 2 for a month or day and 5 for a time; what is
    // typed beyond that is dropped.
    void typingStopsAtTheFieldLength_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("year") << "startYear"
                              << "20123"
                              << "2012";
        QTest::newRow("month") << "endMonth"
                               << "123"
                               << "12";
        QTest::newRow("day") << "startDay"
                             << "311"
                             << "31";
        QTest::newRow("time") << "endTime"
                              << "12:345"
                              << "12:34";
    }

    void typingStopsAtTheFieldLength()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        // Text already shown from the document would use up the allowed length and keep the typed
        // keys out.
        Edit(field)->clear();
        QTest::keyClicks(Edit(field), typed);
        QTEST(Edit(field)->text(), "shown");
    }

    void storesTheEntries()
    {
        Choose(List("loggingEnd"), 1);
        Choose(List("logKind"), 2);
        // E_LES greys the end block, yet its entries set below are expected in the document:
        // storing does not depend on a field being enabled.
        Choose(List("logTrigger"), 2);
        Choose(List("logInterval"), 5);
        // Must come after the kind is chosen, because that choice overwrites the capacity with its
        // preset.
        Edit("capacity")->setText("1500");
        EnterDateTime("start", {"2015", "3", "07", "9:05"});
        EnterDateTime("end", {"2099", "12", "31", "23:59"});
        m_view->StoreToDocument();
        QCOMPARE(m_doc->loggingEnd, 1);
        QCOMPARE(m_doc->logKind, 2);
        QCOMPARE(m_doc->logTrigger, 2);
        QCOMPARE(m_doc->logInterval, 5);
        QCOMPARE(m_doc->logCapacityWarning, 1500);
        QCOMPARE(m_doc->logStartYear, 2015);
        // Month 3 and day 7 give 3 * 256 + 7 = 0x0307. In the same way 23:59 below becomes 0x173B,
        // as 23 is 0x17 and 59 is 0x3B.
        QCOMPARE(m_doc->logStartDate, 0x0307);
        QCOMPARE(m_doc->logStartTime, 0x0905);
        QCOMPARE(m_doc->logEndYear, 2099);
        QCOMPARE(m_doc->logEndDate, 0x0C1F);
        QCOMPARE(m_doc->logEndTime, 0x173B);
    }

    // A marked time text leaves the document's time alone.
    void storesTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        // 01:02 is not the result of any valid row, so a kept value cannot be mistaken for a
        // stored one.
        const int kept = 0x0102;
        QTest::newRow("H:MM") << "9:05" << 0x0905;
        QTest::newRow("HH:MM") << "09:05" << 0x0905;
        QTest::newRow("midnight") << "0:00" << 0;
        QTest::newRow("24:00") << "24:00" << kept;
        QTest::newRow("12:60") << "12:60" << kept;
        QTest::newRow("no colon") << "1230" << kept;
        QTest::newRow("one minute digit") << "12:3" << kept;
        QTest::newRow("colon last") << "12:" << kept;
        QTest::newRow("empty") << "" << kept;
    }

    void storesTimeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        m_doc->logStartTime = m_doc->logEndTime = 0x0102;
        m_view->ShowFromDocument();
        Edit("startTime")->setText(text);
        Edit("endTime")->setText(text);
        m_view->StoreToDocument();
        QCOMPARE(m_doc->logStartTime, stored);
        QCOMPARE(m_doc->logEndTime, stored);
    }

    // Edge and damaged values: showing and storing without an edit gives every
    // parameter back as it was.
    void showThenStoreChangesNothing_data()
    {
        // An index into kLoggingParameters; -1 changes nothing and tests the document as init
        // leaves it.
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("value");
        QTest::newRow("defaults") << -1 << 0;
        QTest::newRow("logging end on") << 0 << 1;
        QTest::newRow("LOG4") << 1 << 3;
        QTest::newRow("E_LES") << 2 << 2;
        QTest::newRow("DI") << 2 << 0;
        QTest::newRow("start year 2099") << 3 << 2099;
        QTest::newRow("start 31 December") << 4 << 0x0C1F;
        QTest::newRow("start 07:30") << 5 << 0x071E;
        // Has more digits than the year field lets a user type, so the stored number cannot simply
        // be read back from a typed-length text.
        QTest::newRow("end year 12345") << 6 << 12345;
        QTest::newRow("end year negative") << 6 << -5;
        // 0x0D20 is month 13, day 32. Likewise 0x1863 below is 24:99 and 0x00FF is hour 0, minute
        // 255.
        QTest::newRow("end date 13/32") << 7 << 0x0D20;
        QTest::newRow("end date negative") << 7 << -1;
        QTest::newRow("end date largest") << 7 << 0x7FFFFFFF;
        QTest::newRow("end 23:59") << 8 << 0x173B;
        QTest::newRow("end 24:99") << 8 << 0x1863;
        QTest::newRow("end minute 255") << 8 << 0x00FF;
        // Gives 76805, or 0x12C05: the hour takes more than one byte, so cutting it to eight bits
        // would lose part of the value.
        QTest::newRow("end hour 300") << 8 << 300 * 256 + 5;
        QTest::newRow("end time negative") << 8 << -1;
        QTest::newRow("interval 1 month") << 9 << 7;
        QTest::newRow("capacity 4000") << 10 << 4000;
        QTest::newRow("capacity 0") << 10 << 0;
        QTest::newRow("capacity negative") << 10 << -7;
        QTest::newRow("capacity 99999") << 10 << 99999;
    }

    void showThenStoreChangesNothing()
    {
        QFETCH(int, parameter);
        QFETCH(int, value);
        if (parameter >= 0)
            m_doc.get()->*kLoggingParameters[static_cast<std::size_t>(parameter)] = value;
        // Taken after the row's value is set, so it holds the damaged value that has to survive.
        const auto before = LoggingValues(*m_doc);
        m_view->ShowFromDocument();
        m_view->StoreToDocument();
        QVERIFY(LoggingValues(*m_doc) == before);
    }

    // The values lie just outside the lists: one past the last option, or -1 below the first.
    void listValueOutsideTheOptions_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("value");
        QTest::newRow("logging end 2") << 0 << "loggingEnd" << 2;
        QTest::newRow("kind 4") << 1 << "logKind" << 4;
        QTest::newRow("trigger -1") << 2 << "logTrigger" << -1;
        QTest::newRow("interval 8") << 9 << "logInterval" << 8;
    }

    // Shown as no selection with a red caption, but not as an input error
    // (a Read must stay possible); the document keeps its value.
    void listValueOutsideTheOptions()
    {
        QFETCH(int, parameter);
        QFETCH(QString, list);
        QFETCH(int, value);
        // The value is changed while no view exists, so the odd number is met on opening, not on a
        // later refresh.
        m_view.reset();
        std::int32_t& target = m_doc.get()->*kLoggingParameters[static_cast<std::size_t>(parameter)];
        target = value;
        OpenView();
        // -1 is how QComboBox reports that nothing is selected.
        QCOMPARE(List(list)->currentIndex(), -1);
        QVERIFY(CaptionRed(list + "Caption"));
        QVERIFY(!m_view->HasInputError());
        // Closing the view before the comparison means that a write made while it is destroyed
        // would be noticed as well.
        m_view.reset();
        QCOMPARE(target, value);
    }

    // 7 is not one of the triggers 0 to 2. Both blocks stay open, so the user can still edit them.
    void unknownTriggerLocksNothing()
    {
        m_doc->logTrigger = 7;
        m_view->ShowFromDocument();
        for (const QString& block : kBlocks)
            QVERIFY(Edit(block + "Year")->isEnabled());
    }

    // No call to StoreToDocument here: leaving the form by selecting another tree item has to
    // store the entry by itself.
    void openedFromTheNavigationTree()
    {
        // Declared before the application, so it is destroyed after it and stays in place for the
        // application's whole life.
        PrivateProfile profile;
        RunningApp run;
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        tree->setCurrentItem(tree->ItemOf(ViewKind::Logging));
        auto* view = qobject_cast<CLOGView*>(frame->CurrentFormView());
        QVERIFY(view);
        view->findChild<QLineEdit*>("startTime")->setText("7:30");
        tree->setCurrentItem(tree->ItemOf(ViewKind::Product));
        QCOMPARE(frame->GetDocument()->logStartTime, 0x071E);
        tree->setCurrentItem(tree->ItemOf(ViewKind::Logging));
        // Fetched again because the earlier pointer need not be valid once another form has been
        // shown.
        view = qobject_cast<CLOGView*>(frame->CurrentFormView());
        QVERIFY(view);
        // Typed as 7:30 and stored as 0x071E, the time comes back from the document with two hour
        // digits.
        QCOMPARE(view->findChild<QLineEdit*>("startTime")->text(), QString("07:30"));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(CLOGViewTest)
#include "CLOGViewTest.moc"
