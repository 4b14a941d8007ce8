/*
 * Hands the shell a creator for the form views and one for the trend window, so that it can build
 * them without naming their classes.
 */
#include "views/SettingsViews.h"

#include "shell/FormViewFactory.h"
#include "views/CEventView.h"
#include "views/CInitialView.h"
#include "views/CLOGView.h"
#include "views/CMonitorView.h"
#include "views/CTSFormView.h"
#include "views/CTrendGraphDlg.h"
#include "views/Cglt30_loaderView.h"

namespace {

template <typename View>
void Register(ViewKind kind)
{
    // View needs a constructor that takes the document and the parent.
    RegisterFormView(kind, [](Cglt30_loaderDoc* document, QWidget* parent) { return new View(document, parent); });
}

}  // namespace

void RegisterSettingsViews()
{
    Register<Cglt30_loaderView>(ViewKind::Product);
    Register<CInitialView>(ViewKind::Initial);
    Register<CEventView>(ViewKind::DoDi);
    Register<CLOGView>(ViewKind::Logging);
    Register<CTSFormView>(ViewKind::TimeSignal);
    // The trend window is built from a parent alone, without a document, so it cannot go through
    // Register.
    RegisterTrendWindow([](QWidget* parent) { return new CTrendGraphDlg(parent); });
    Register<CMonitorView>(ViewKind::Monitor);
}
