#include "shell/LineWindowBase.h"

namespace {

LineWindowCreator& Creator()
{
    static LineWindowCreator creator;
    return creator;
}

}  // namespace

void RegisterLineWindow(LineWindowCreator creator) { Creator() = std::move(creator); }

LineWindowBase* CreateLineWindow(QWidget* parent, DocumentHost& documents)
{
    return Creator() ? Creator()(parent, documents) : nullptr;
}
