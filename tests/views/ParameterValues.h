#pragma once
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"

// Every parameter of a document in list order, to compare a document before and after a view.
using ParameterValues = std::vector<std::int32_t>;

inline ParameterValues ParametersOf(Cglt30_loaderDoc& doc)
{
    ParameterValues values;
    for (const Parameter& p : ParameterList::All())
        values.push_back(p.value(doc));
    return values;
}

// The name of the first parameter that differs, empty when none does.
inline QString FirstChange(const ParameterValues& before, const ParameterValues& after)
{
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] != after[i])
            return QString::fromStdString(ParameterList::All()[i].name);
    }
    return {};
}

// The captions of a list, in order.
inline QStringList ItemTexts(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}
