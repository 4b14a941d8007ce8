#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// The device dialog of New: asks the name and communication address of the
// meter a new document is for. One dialog lives for the whole run; its last
// confirmed name and address are what a new document takes over.
class Machine_Set : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kNameEmpty = 0x01;
    static constexpr std::uint32_t kAddressOutOfRange = 0x02;

    explicit Machine_Set(QWidget* parent = nullptr);

    // Set before the dialog opens: the number of open documents + 1.
    void SetNumber(int number) { m_number = number; }
    int Number() const { return m_number; }

    // Last confirmed texts; empty before the first confirmation.
    const QString& Name() const { return m_name; }
    const QString& Address() const { return m_address; }
    std::uint32_t ErrorFlags() const { return m_errorFlags; }

    // Fills the fields with the proposal for the current number.
    void ProposeFields();
    // The device name proposed for a number.
    static QString ProposedName(int number);

    int exec() override;
    void open() override;
    void accept() override;

private:
    void CheckName();
    void CheckAddress();
    void ShowErrors();

    QString m_name;
    QString m_address;
    int m_number = 1;
    std::uint32_t m_errorFlags = 0;

    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};
