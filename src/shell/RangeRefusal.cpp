/*
 * Gathers the document's values that are out of range into one warning box, a line for each, and
 * tells the caller whether to stop.
 */
#include "shell/RangeRefusal.h"

#include "document/ParameterList.h"
#include "operations/SettingLabel.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

bool RefuseFieldsOutOfRange(QWidget* parent, Cglt30_loaderDoc& document)
{
    const std::vector<FieldOutOfRange> fields = ParameterList::OutOfRange(document);
    // No box appears in this case, and false lets the caller go on.
    if (fields.empty())
        return false;
    QString text = messagebox::Text(strings::InputValueError);
    // Each field by its view's caption: the key only where no view shows it.
    for (const FieldOutOfRange& field : fields) {
        const std::string label = SettingLabel(field.name);
        // A value of 300 where 0-255 is allowed adds a line ending in "= 300 (0-255)".
        text += QStringLiteral("\n%1 = %2 (%3)")
                    .arg(QString::fromStdString(label.empty() ? field.name : label))
                    .arg(field.value)
                    .arg(QString::fromStdString(field.allowed));
    }
    messagebox::Show(parent, text, messagebox::Text(strings::InputRangeErrorCaption), messagebox::Kind::Warning);
    return true;
}
