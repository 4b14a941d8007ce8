#pragma once
#include <array>

#include "shell/CGlt30FormView.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The logging settings view: whether logging ends, the kind of log record, the
// trigger that starts and ends logging, the interval, the capacity warning
// value, and the start and end date and time the trigger uses.
class CLOGView : public CGlt30FormView {
    Q_OBJECT
public:
    // Error bits; each end-block bit is its start-block bit shifted left by one.
    static constexpr std::uint32_t kStartYearError = 0x004;
    static constexpr std::uint32_t kEndYearError = 0x008;
    static constexpr std::uint32_t kStartMonthError = 0x010;
    static constexpr std::uint32_t kEndMonthError = 0x020;
    static constexpr std::uint32_t kStartDayError = 0x040;
    static constexpr std::uint32_t kEndDayError = 0x080;
    static constexpr std::uint32_t kStartTimeError = 0x100;
    static constexpr std::uint32_t kEndTimeError = 0x200;
    static constexpr std::uint32_t kCapacityError = 0x400;

    explicit CLOGView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CLOGView() override;

    void ShowFromDocument() override;
    void StoreToDocument() override;

private:
    // The edits of one date and time, the start or the end of logging.
    struct DateTimeEdits {
        QLineEdit* year = nullptr;
        QLineEdit* month = nullptr;
        QLineEdit* day = nullptr;
        QLineEdit* time = nullptr;
        std::array<QLineEdit*, 4> All() const { return {year, month, day, time}; }
    };

    // Rows of the layout; `list` and `block` index the view's tables.
    void AddListRow(std::size_t list, QGridLayout* grid, int row);
    void AddCapacityRow(QGridLayout* grid, int row);
    void AddDateTimeRow(std::size_t block, QGridLayout* grid, int row);

    void BindDateTimeChecks(std::size_t block, const QLabel* blockCaption, const std::array<QLabel*, 4>& captions);
    void ShowDateTime(std::size_t block);
    void StoreDateTime(std::size_t block);

    void ApplyTriggerRule();
    void OnKindChosen();
    int CapacityLimit() const;

    // Logging end, record kind, trigger and interval, in this order.
    std::array<QComboBox*, 4> m_lists{};
    QLineEdit* m_capacity = nullptr;
    // Start and end.
    std::array<DateTimeEdits, 2> m_dateTimes{};
};
