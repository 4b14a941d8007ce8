/*
 * Keeps one creator function and makes the line window through it; a later registration replaces
 * the earlier one.
 */
#include "shell/LineWindowBase.h"

namespace {

LineWindowCreator& Creator()
{
    static LineWindowCreator creator;
    return creator;
}

}  // namespace

void RegisterLineWindow(LineWindowCreator creator) { Creator() = std::move(creator); }

LineWindowBase* CreateLineWindow(QWidget* parent, const LineWindowParts& parts)
{
    return Creator() ? Creator()(parent, parts) : nullptr;
}
