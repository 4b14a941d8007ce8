#pragma once
#include <array>

#include "document/Cglt30_loaderDoc.h"
#include "shell/CGlt30FormView.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabBar;

// The time signal view: each of the three time signals is on or off and has
// sixteen sub-signals A..P, each a weekly window from a start weekday and time to
// an end weekday and time. One page (a time signal and one of its sub-signals)
// is shown at a time; leaving a page stores it, so the document is complete
// whenever another page, view, operation or save begins.
class CTSFormView : public CGlt30FormView {
    Q_OBJECT
public:
    static constexpr std::uint32_t kStartTimeError = 0x01;
    static constexpr std::uint32_t kEndTimeError = 0x02;

    explicit CTSFormView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CTSFormView() override;

    // Returns to TS01, sub-signal A.
    void ShowFromDocument() override;
    // Stores the page shown: the time signal's on/off and the sub-signal's window.
    void StoreToDocument() override;

private:
    // The start or the end of a sub-signal's window and the parameters it shows.
    struct WindowEnd {
        Cglt30_loaderDoc::SubSignalValues Cglt30_loaderDoc::*weekdays;
        Cglt30_loaderDoc::SubSignalValues Cglt30_loaderDoc::*times;
        QComboBox* weekday = nullptr;
        QLineEdit* time = nullptr;
    };

    QWidget* CreateTimeSignalPage();
    QGroupBox* CreateWindowEnd(WindowEnd& end, const QString& title, const QString& name, std::uint32_t errorBit);

    void ShowTimeSignal();
    void ShowSubSignal();
    void StoreTimeSignal();
    void StoreSubSignal();
    void UpdateSubSignalEnabling();

    void OnTimeSignalTabChanged(int index);
    void OnSubSignalTabChanged(int index);
    // While a time is invalid the page may not be left: the tab goes back to it.
    bool RefuseLeavingPage(QTabBar* tabs, std::size_t shownIndex);

    QTabBar* m_timeSignalTabs = nullptr;
    QLabel* m_enableLabel = nullptr;
    QComboBox* m_enable = nullptr;
    QGroupBox* m_subSignalBox = nullptr;
    QTabBar* m_subSignalTabs = nullptr;
    std::array<WindowEnd, 2> m_ends;
    // The page shown; the tab bars already name the next one when they report a change.
    std::size_t m_timeSignal = 0;
    std::size_t m_subSignal = 0;
};
