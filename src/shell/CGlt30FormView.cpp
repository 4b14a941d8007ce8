#include "shell/CGlt30FormView.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <algorithm>

#include "shell/FieldAppearance.h"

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
        (check.edit->isEnabledTo(this) ? editable : greyed) |= check.bit;
    return greyed & ~editable;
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
    if (caption)
        ShowCaptionError(caption, (m_errorFlags & bits) != 0);
}

void CGlt30FormView::BindCheck(QLineEdit* edit, QWidget* caption, std::uint32_t bit, TextCheck isValid)
{
    m_checks.push_back({edit, caption, bit, std::move(isValid)});
    const std::size_t index = m_checks.size() - 1;
    connect(edit, &QLineEdit::textChanged, this, [this, index] { Run(m_checks[index]); });
}

void CGlt30FormView::RunChecks()
{
    for (const BoundCheck& check : m_checks)
        Run(check);
}

void CGlt30FormView::Run(const BoundCheck& check)
{
    SetInputError(check.bit, !check.isValid(check.edit->text()), check.caption);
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
