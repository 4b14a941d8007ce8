/*
 * Ties a combo box to a stored number through item data, with index -1 meaning no selection.
 */
#include "views/ListField.h"

#include <QComboBox>

#include "shell/FieldAppearance.h"

void FillOptions(QComboBox* list, OptionList options)
{
    for (const SettingOption& option : options)
        list->addItem(QString::fromUtf8(option.text), option.value);
}

void BindListCaption(QComboBox* list, QWidget* caption)
{
    QObject::connect(list, &QComboBox::currentIndexChanged, caption,
                     [caption](int index) { ShowCaptionError(caption, index < 0); });
    // The signal reports changes alone, so the present state is shown here once.
    ShowCaptionError(caption, list->currentIndex() < 0);
}

// findData gives -1 for an unknown value, and setCurrentIndex(-1) clears the selection.
void ShowListValue(QComboBox* list, std::int32_t value) { list->setCurrentIndex(list->findData(value)); }

void StoreListValue(const QComboBox* list, std::int32_t& target)
{
    if (list->currentIndex() >= 0)
        target = list->currentData().toInt();
}
