#pragma once
#include <QString>
#include <functional>

class CGlt30FormView;
class Cglt30_loaderDoc;
class QWidget;

// The groups of settings the navigation tree offers, in the order of its items.
enum class ViewKind { Product, Initial, DoDi, Logging, TimeSignal, Monitor };

inline constexpr ViewKind kChildViewKinds[] = {ViewKind::Initial, ViewKind::DoDi, ViewKind::Logging,
                                               ViewKind::TimeSignal, ViewKind::Monitor};

// The tree text of a child group ("INITIAL", "DO/DI", ...); the product group
// is shown under the document's device name instead.
QString ChildItemText(ViewKind kind);

// The views live in a library above the shell; each group's view is registered
// from there at start-up (see RegisterSettingsViews).
using FormViewCreator = std::function<CGlt30FormView*(Cglt30_loaderDoc* document, QWidget* parent)>;
void RegisterFormView(ViewKind kind, FormViewCreator creator);

// A new view of the group, or nullptr while the group has no view registered.
CGlt30FormView* CreateFormView(ViewKind kind, Cglt30_loaderDoc* document, QWidget* parent);
