/*
 * Checks the product view by itself, without the main window: how its wiring buttons and address
 * field show a document, give values back and mark bad entries. Before each test a new document
 * with wiring 2 and address 17 is made and a view opened on it, and the view is closed afterwards.
 * A wiring click reaches the document at once, while an address waits for a store, a save or the
 * end of the view.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/FieldAppearance.h"
#include "views/Cglt30_loaderView.h"

namespace {

// The base alone: error bits set directly.
class BareFormView : public CGlt30FormView {
public:
    using CGlt30FormView::CGlt30FormView;
    // Sets the flags past any field's check, so that single bits can be tried.
    void SetBits(std::uint32_t bits) { m_errorFlags = bits; }
};

}  // namespace

// QObject has to stay first among the bases, as moc requires.
class ProductViewTest : public QObject, protected ViewFixture<Cglt30_loaderView> {
    Q_OBJECT


    QRadioButton* Wiring(int value) const
    {
        // Only 1 to 4 have a button; for another value findChild gives null.
        return m_view->findChild<QRadioButton*>("wiring" + QString::number(value));
    }
    QLineEdit* Address() const { return m_view->findChild<QLineEdit*>("address"); }
    bool AddressLabelRed() const { return CaptionShowsError(m_view->findChild<QLabel*>("addressLabel")); }

private slots:
    void init()
    {
        // The document is filled before the view opens on it, since showsDocument expects these
        // values without a further call.
        m_doc = std::make_unique<Cglt30_loaderDoc>("VMR24_1", "1");
        m_doc->wiringSystem = 2;
        m_doc->commAddress = 17;
        OpenView();
    }

    void cleanup() { CloseView(); }

    void baseReportsErrorWhileAnyBitIsSet_data()
    {
        QTest::addColumn<quint32>("bits");
        QTest::newRow("none") << 0u;
        QTest::newRow("bit 0") << 0x1u;
        QTest::newRow("bit 7") << 0x80u;
        // The top bit would make a signed number negative, so a test for "greater than zero" would
        // miss it.
        QTest::newRow("bit 31") << 0x80000000u;
    }

    void baseReportsErrorWhileAnyBitIsSet()
    {
        QFETCH(quint32, bits);
        BareFormView view(m_doc.get());
        QVERIFY(!view.HasInputError());
        view.SetBits(bits);
        QCOMPARE(view.HasInputError(), bits != 0);
    }

    void showsDocument()
    {
        QVERIFY(Wiring(2)->isChecked());
        QCOMPARE(Address()->text(), QString("17"));
        QVERIFY(!m_view->HasInputError());
    }

    void wiringOutsideRangeLeavesAllClear()
    {
        m_doc->wiringSystem = 7;
        m_view->ShowFromDocument();
        // With 7 no button may stay checked, not even the 2 shown before, and the document keeps
        // its 7 instead of being corrected by the view.
        for (int value = 1; value <= 4; ++value)
            QVERIFY(!Wiring(value)->isChecked());
        QCOMPARE(m_doc->wiringSystem, 7);
    }

    void wiringClickStoresAtOnce()
    {
        Wiring(4)->click();
        QCOMPARE(m_doc->wiringSystem, 4);
        Wiring(1)->click();
        QCOMPARE(m_doc->wiringSystem, 1);
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("256") << "256" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("1.5") << "1.5" << true;
        QTest::newRow("minus") << "-" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("255") << "255" << false;
    }

    void addressCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, error);
        Address()->clear();
        // Typed key by key, as a user would. The empty row types nothing, so its error comes from
        // the clear() alone.
        QTest::keyClicks(Address(), text);
        QCOMPARE(AddressLabelRed(), error);
        QCOMPARE(m_view->HasInputError(), error);
        // A corrected entry clears the mark.
        Address()->setText("200");
        QVERIFY(!AddressLabelRed());
        QVERIFY(!m_view->HasInputError());
    }

    void typingStopsAtThreeCharacters()
    {
        Address()->clear();
        // The fourth key is dropped.
        QTest::keyClicks(Address(), "1234");
        QCOMPARE(Address()->text(), QString("123"));
    }

    void longAddressFromDocumentIsShownWholeAndMarked()
    {
        // The limit of three characters holds for typing only. Cut to "100", the address would
        // look valid and be stored as another one.
        m_doc->commAddress = 1000;
        m_view->ShowFromDocument();
        QCOMPARE(Address()->text(), QString("1000"));
        QVERIFY(m_view->HasInputError());
        m_view->StoreToDocument();
        QCOMPARE(m_doc->commAddress, 1000);
    }

    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "4x" gives 4; with no digits at all the result is 0.
    void storeReadsAddressByAtoiRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("leading blank") << " 42" << 42;
        QTest::newRow("digits up to other") << "4x" << 4;
        QTest::newRow("none") << "" << 0;
    }

    void storeReadsAddressByAtoiRules()
    {
        QFETCH(QString, text);
        Address()->setText(text);
        m_view->StoreToDocument();
        QTEST(m_doc->commAddress, "stored");
    }

    void destroyedViewStoresAndNewViewShowsIt()
    {
        Address()->setText("99");
        // The view stores while it is being destroyed, so the document must outlive it.
        m_view.reset();
        QCOMPARE(m_doc->commAddress, 99);
        OpenView();
        QCOMPARE(Address()->text(), QString("99"));
    }

    void resizeParentToFitOnlyShrinks()
    {
        QMdiArea area;
        area.resize(1200, 900);
        // The subwindow takes ownership of the view, so it is not deleted here.
        auto* view = new Cglt30_loaderView(m_doc.get());
        QMdiSubWindow* frame = area.addSubWindow(view);
        frame->resize(1000, 800);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        view->ResizeParentToFit();
        QVERIFY(frame->width() < 1000);
        QVERIFY(frame->height() < 800);
        QCOMPARE(view->size(), view->sizeHint());

        const QSize fitted = frame->size();
        // 50 pixels less each way than the view needs: a second fit must leave the frame as it is
        // and not enlarge it.
        frame->resize(fitted - QSize(50, 50));
        view->ResizeParentToFit();
        QCOMPARE(frame->size(), fitted - QSize(50, 50));
    }

    void savingStoresTheAddress()
    {
        Address()->setText("88");
        m_view->OnDocumentSaving();
        QCOMPARE(m_doc->commAddress, 88);
    }
};

QTEST_MAIN(ProductViewTest)
#include "ProductViewTest.moc"
