/*
 * Turns a message or a question into an answer. Ask hands the request to an installed handler if
 * there is one, and otherwise builds a box, runs it and translates the pressed button. Show takes
 * the same path and reduces the answer to true or false. A box's icon, buttons and labels come
 * from a table row chosen by kind, which both the building and the translating read, so the two
 * agree on what a button means.
 */
#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include "resources/StringTable.h"
#include "resources/causes/CauseText.h"

namespace messagebox {

namespace {

// Room the window's title bar takes beside its caption: the icon and three buttons.
constexpr int kTitleBarControls = 4;

// Ties the parts a button can play to the standard buttons that play them, so a caller need not
// know whether Refuse was Cancel, No or Discard.
struct Appearance {
    QMessageBox::Icon icon;
    QMessageBox::StandardButton confirm;
    QMessageBox::StandardButton refuse;  // NoButton for a box with one button
    QMessageBox::StandardButton cancel;  // NoButton for a box with one or two buttons
    int confirmText;
    int refuseText;  // unused for a box with one button
};

// Indexed by Kind.
const Appearance kAppearances[] = {
    {QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton, strings::OkButton, 0},
    {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton, strings::OkButton, 0},
    {QMessageBox::Question, QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::NoButton, strings::OkButton,
     strings::CancelButton},
    {QMessageBox::Question, QMessageBox::Yes, QMessageBox::No, QMessageBox::NoButton, strings::YesButton,
     strings::NoButton},
    {QMessageBox::Question, QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel, strings::SaveButton,
     strings::DiscardButton},
};

Handler& CurrentHandler()
{
    static Handler handler;
    return handler;
}

// A box is as wide as its text; a short text under a long caption would cut the
// caption off in the title bar.
void WidenForCaption(QMessageBox& box)
{
    // The widening relies on the box laying itself out in a grid; with another layout the box
    // keeps its own width.
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (!layout)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The caption is measured in bold, and the controls are reckoned as squares of the bar's
    // height: a 30 pixel bar adds 120.
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
        kTitleBarControls * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // Goes into a new last row across the grid's columns; the spacer has width but no height of
    // its own.
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> Make(QWidget* parent, const Request& request)
{
    const Appearance& look = kAppearances[static_cast<int>(request.kind)];
    // NoButton is 0, so combining it with the others adds no button.
    auto box = std::make_unique<QMessageBox>(look.icon, request.caption, request.text,
                                             look.confirm | look.refuse | look.cancel, parent);
    box->button(look.confirm)->setText(Text(look.confirmText));
    if (look.refuse != QMessageBox::NoButton)
        box->button(look.refuse)->setText(Text(look.refuseText));
    if (look.cancel != QMessageBox::NoButton)
        box->button(look.cancel)->setText(Text(strings::CancelButton));
    WidenForCaption(*box);
    return box;
}

namespace {

Answer AskInteractive(QWidget* parent, const Request& request)
{
    const std::unique_ptr<QMessageBox> box = Make(parent, request);
    const Appearance& look = kAppearances[static_cast<int>(request.kind)];
    const int chosen = box->exec();
    if (chosen == look.confirm)
        return Answer::Confirm;
    // The NoButton test keeps a box without a cancel button from answering Cancel; there, any
    // result but the confirm button counts as Refuse.
    return chosen == look.cancel && look.cancel != QMessageBox::NoButton ? Answer::Cancel : Answer::Refuse;
}

}  // namespace

bool Show(QWidget* parent, const QString& text, const QString& caption, Kind kind)
{
    return Ask(parent, text, caption, kind) == Answer::Confirm;
}

Answer Ask(QWidget* parent, const QString& text, const QString& caption, Kind kind)
{
    const Request request{text, caption, kind};
    // An unset handler tests false. With one installed, no box is created and the parent goes
    // unused.
    if (const Handler& handler = CurrentHandler())
        return handler(request);
    return AskInteractive(parent, request);
}

QString Text(int stringId) { return QString::fromUtf8(strings::LoadString(stringId)); }

QString CauseLine(const Cause& cause) { return QString::fromStdString(CauseText(cause, Language::Japanese)); }

QString PortFailure(const Cause& cause) { return Text(strings::PortCannotOpen) + u'\n' + CauseLine(cause); }

// Passing an empty handler brings the interactive boxes back.
void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace messagebox
