#pragma once
#include <cstdint>

#include "document/SettingOptions.h"

class QComboBox;
class QWidget;

// List entries whose items carry the parameter's values as item data. A value
// that no item has (a damaged file, an unexpected meter answer) is shown as no
// selection with the caption red; the document keeps that value until the user
// picks an item, so no index or value outside the list is ever stored.

// Adds the options as items, each carrying its value.
void FillOptions(QComboBox* list, OptionList options);
// Keeps the caption red while the list has no selection.
void BindListCaption(QComboBox* list, QWidget* caption);
// Selects the item of `value`, or nothing when no item has it.
void ShowListValue(QComboBox* list, std::int32_t value);
// Stores the selected item's value; with nothing selected `target` is left alone.
void StoreListValue(const QComboBox* list, std::int32_t& target);
