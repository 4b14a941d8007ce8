#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "resources/causes/Cause.h"

class QMessageBox;
class QWidget;

// Every message box of the application passes through here, so that tests can
// answer them without a modal loop.
namespace messagebox {

// What a box says chooses its icon and its buttons.
enum class Kind {
    Information,    // OK
    Warning,        // OK: a failure or a refusal
    Question,       // OK and キャンセル
    YesNoQuestion,  // はい and いいえ
    SaveQuestion,   // 保存, 保存しない and キャンセル
};

// The button the user chose: OK, はい or 保存; キャンセル, いいえ or 保存しない; the
// キャンセル of a box with three buttons (and its Escape).
enum class Answer { Confirm, Refuse, Cancel };

struct Request {
    QString text;
    QString caption;
    Kind kind = Kind::Information;
};

using Handler = std::function<Answer(const Request&)>;

// Returns true when the user confirmed with OK or はい.
bool Show(QWidget* parent, const QString& text, const QString& caption, Kind kind = Kind::Information);
// The same for any kind of box, with the button chosen.
Answer Ask(QWidget* parent, const QString& text, const QString& caption, Kind kind);
// The box that Show opens for a request, not yet shown: for a picture of it.
std::unique_ptr<QMessageBox> Make(QWidget* parent, const Request& request);

// A text or caption from the string table.
QString Text(int stringId);
// A cause as the window tells it, under its message: in Japanese, with what to do.
QString CauseLine(const Cause& cause);
// "ポートが開けません" and the port's cause under it.
QString PortFailure(const Cause& cause);

// Replaces the interactive box; an empty handler restores it.
void SetHandler(Handler handler);

}  // namespace messagebox
