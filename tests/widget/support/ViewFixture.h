#pragma once
#include <memory>

#include "document/Cglt30_loaderDoc.h"

// A settings view open on a document of the test's own, as the view tests
// share it: the test makes m_doc at init, then opens the view.
template <typename View>
class ViewFixture {
protected:
    // A view stores what it shows when it is destroyed: the one open closes
    // before the new one reads the document.
    void OpenView()
    {
        m_view.reset();
        m_view = std::make_unique<View>(m_doc.get());
        m_view->OnInitialUpdate();
    }
    void CloseView()
    {
        m_view.reset();
        m_doc.reset();
    }

    std::unique_ptr<Cglt30_loaderDoc> m_doc;
    std::unique_ptr<View> m_view;
};
