#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "resources/StringTable.h"

namespace messagebox {

namespace {

Handler& CurrentHandler()
{
    static Handler handler;
    return handler;
}

bool ShowInteractive(QWidget* parent, const Request& request)
{
    const bool question = request.buttons == Buttons::OkCancel;
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, request.caption, request.text,
                    question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (question)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

bool Show(QWidget* parent, const QString& text, const QString& caption, Buttons buttons)
{
    const Request request{text, caption, buttons};
    if (const Handler& handler = CurrentHandler())
        return handler(request);
    return ShowInteractive(parent, request);
}

QString Text(int stringId) { return QString::fromUtf8(strings::LoadString(stringId)); }

void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace messagebox
