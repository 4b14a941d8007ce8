/*
 * Keeps one creator in a function-local static, so it can be registered while other statics are
 * initialised.
 */
#include "shell/TrendWindow.h"

namespace {

TrendWindowCreator& Creator()
{
    static TrendWindowCreator creator;
    return creator;
}

}  // namespace

void RegisterTrendWindow(TrendWindowCreator creator) { Creator() = std::move(creator); }

TrendWindow* CreateTrendWindow(QWidget* parent) { return Creator() ? Creator()(parent) : nullptr; }
