#include "shell/FormViewFactory.h"

#include "views/Cglt30_loaderView.h"

QString ChildItemText(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Initial: return QStringLiteral("INITIAL");
    case ViewKind::DoDi: return QStringLiteral("DO/DI");
    case ViewKind::Logging: return QStringLiteral("Loging");
    case ViewKind::TimeSignal: return QStringLiteral("TimeSignal");
    case ViewKind::Monitor: return QStringLiteral("Monitor");
    case ViewKind::Product: break;
    }
    return {};
}

CGlt30FormView* CreateFormView(ViewKind kind, Cglt30_loaderDoc* document, QWidget* parent)
{
    switch (kind) {
    case ViewKind::Product: return new Cglt30_loaderView(document, parent);
    default: return nullptr;
    }
}
