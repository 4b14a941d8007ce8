/*
 * Keeps a map from view kind to creator function, so the shell can make views whose classes it
 * does not know. Registration must come before creation.
 */
#include "shell/FormViewFactory.h"

#include <map>

namespace {

// Built on first use, so it exists however early a registration comes.
std::map<ViewKind, FormViewCreator>& Creators()
{
    static std::map<ViewKind, FormViewCreator> creators;
    return creators;
}

}  // namespace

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

// Registering a kind again replaces its creator.
void RegisterFormView(ViewKind kind, FormViewCreator creator) { Creators()[kind] = std::move(creator); }

CGlt30FormView* CreateFormView(ViewKind kind, Cglt30_loaderDoc* document, QWidget* parent)
{
    // find rather than [], which would insert an empty creator that throws when called.
    const auto creator = Creators().find(kind);
    return creator == Creators().end() ? nullptr : creator->second(document, parent);
}
