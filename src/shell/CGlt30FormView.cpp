#include "shell/CGlt30FormView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <algorithm>

#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"

namespace {

// A caption's or a group's text as the view shows it, without the blanks that place it.
QString ShownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().trimmed();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title().trimmed();
    return {};
}

}  // namespace

CGlt30FormView::CGlt30FormView(Cglt30_loaderDoc* document, QWidget* parent) : QWidget(parent), m_document(document) {}

CGlt30FormView::~CGlt30FormView() = default;

void CGlt30FormView::OnInitialUpdate() { ShowFromDocument(); }

void CGlt30FormView::ShowFromDocument() {}

void CGlt30FormView::StoreToDocument() {}

bool CGlt30FormView::HasInputError() const { return (m_errorFlags & ~GreyedErrorBits()) != 0; }

// A field that its view has greyed out cannot be mended by the user: its mark
// shows that the value is damaged, but must not keep the view from being left.
std::uint32_t CGlt30FormView::GreyedErrorBits() const
{
    std::uint32_t greyed = 0;
    std::uint32_t editable = 0;
    for (const BoundCheck& check : m_checks)
        (check.field.edit->isEnabledTo(this) ? editable : greyed) |= check.field.bit;
    return greyed & ~editable;
}

bool CGlt30FormView::Blocks(const BoundCheck& check) const
{
    return (m_errorFlags & ~GreyedErrorBits() & check.field.bit) != 0;
}

void CGlt30FormView::ShowInputErrors(QWidget* parent) const
{
    QString text = messagebox::Text(strings::InputValueError);
    for (const BoundCheck& check : m_checks) {
        if (Blocks(check))
            text += u'\n' + messagebox::Text(strings::InputErrorField).arg(LabelOf(check.field), check.failedRange);
    }
    messagebox::Show(parent, text, messagebox::Text(strings::InputRangeErrorCaption), messagebox::Kind::Warning);
}

QString CGlt30FormView::LabelOf(const CheckedField& field) const
{
    const QString caption = ShownText(field.caption);
    if (!field.group)
        return caption;
    return messagebox::Text(strings::InputErrorFieldInGroup).arg(ShownText(field.group), caption);
}

void CGlt30FormView::OnDocumentSaving() { StoreToDocument(); }

void CGlt30FormView::SetInputError(std::uint32_t bits, bool error, QWidget* caption)
{
    const std::uint32_t before = m_errorFlags;
    if (error)
        m_errorFlags |= bits;
    else
        m_errorFlags &= ~bits;
    if (m_errorFlags != before)
        emit InputErrorsChanged();
    ShowCaptionError(caption, (m_errorFlags & bits) != 0);
}

void CGlt30FormView::BindCheck(const CheckedField& field, RangeOf range, TextCheck isValid)
{
    m_checks.push_back({field, std::move(range), std::move(isValid), {}});
    const std::size_t index = m_checks.size() - 1;
    connect(field.edit, &QLineEdit::textChanged, this, [this, index] { Run(m_checks[index]); });
}

void CGlt30FormView::BindCheck(const CheckedField& field, const FieldRange& range, TextCheck isValid)
{
    BindCheck(field, RangeOf([range] { return range; }), std::move(isValid));
}

void CGlt30FormView::RunChecks()
{
    for (BoundCheck& check : m_checks)
        Run(check);
}

void CGlt30FormView::CheckAgainst(const QLineEdit* edit, const FieldRange& range)
{
    for (BoundCheck& check : m_checks) {
        if (check.field.edit == edit)
            Judge(check, range);
    }
}

void CGlt30FormView::Run(BoundCheck& check) { Judge(check, check.range()); }

// The tool tips tell the range only while it is broken: a right value needs no hint.
void CGlt30FormView::Judge(BoundCheck& check, const FieldRange& range)
{
    const QString text = check.field.edit->text();
    const bool valid = check.isValid ? check.isValid(text, range) : range.Accepts(*m_document, text);
    check.failedRange = valid ? QString() : range.Text(*m_document);
    check.field.edit->setToolTip(check.failedRange);
    check.field.caption->setToolTip(check.failedRange);
    SetInputError(check.field.bit, !valid, check.field.caption);
}

void CGlt30FormView::ResizeParentToFit()
{
    // The frame is the MDI sub-window when there is one, else the top-level window.
    QWidget* frame = window();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w)) {
            frame = w;
            break;
        }
    }
    if (frame == this)
        return;
    const QSize excess = size() - sizeHint().expandedTo(minimumSizeHint());
    const QSize shrink(std::max(0, excess.width()), std::max(0, excess.height()));
    frame->resize(frame->size() - shrink);
}
