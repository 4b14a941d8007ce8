#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class Cglt30_loaderDoc;
class QLineEdit;

// Base of every view shown in the right-hand pane of a document's frame. A view
// keeps no parameters of its own: it shows the document's values and stores
// edits back, and reports through HasInputError whether a field is out of range.
//
// Lifecycle contract for derived views:
// - the frame calls OnInitialUpdate once after creating the view; a derived view
//   fills its lists and then calls the base version, which shows the document;
// - the most-derived destructor calls StoreToDocument (the base destructor can no
//   longer reach the derived controls), so switching views never loses an edit;
//   the document must therefore outlive its views;
// - before the document is written to a file the frame calls OnDocumentSaving.
class CGlt30FormView : public QWidget {
    Q_OBJECT
public:
    explicit CGlt30FormView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CGlt30FormView() override;

    Cglt30_loaderDoc* GetDocument() const { return m_document; }

    virtual void OnInitialUpdate();
    virtual void ShowFromDocument();
    virtual void StoreToDocument();
    // True while a field the user can edit is marked; a marked field that the
    // view greys out (a damaged value its mode does not use) does not count.
    virtual bool HasInputError() const;
    // Serialisation hook: runs just before the document is saved.
    virtual void OnDocumentSaving();

    std::uint32_t ErrorFlags() const { return m_errorFlags; }

    // Shrinks the enclosing frame so that it fits this view's contents; it never grows.
    void ResizeParentToFit();

signals:
    // A field was marked or cleared: whether the view may be saved or left may have changed.
    void InputErrorsChanged();

protected:
    // Sets or clears the error bits `bits` and redraws the field's caption red
    // while any of them is set.
    void SetInputError(std::uint32_t bits, bool error, QWidget* caption);

    // Checks the edit's text on every change: the error bit follows the check and
    // the caption is red while it fails. `isValid` may look at other fields too.
    using TextCheck = std::function<bool(const QString& text)>;
    void BindCheck(QLineEdit* edit, QWidget* caption, std::uint32_t bit, TextCheck isValid);
    // Runs every bound check again: after showing the document, or when a value
    // that other checks depend on has changed.
    void RunChecks();

    std::uint32_t m_errorFlags = 0;

private:
    struct BoundCheck {
        QLineEdit* edit;
        QWidget* caption;
        std::uint32_t bit;
        TextCheck isValid;
    };
    void Run(const BoundCheck& check);
    std::uint32_t GreyedErrorBits() const;

    Cglt30_loaderDoc* m_document;
    std::vector<BoundCheck> m_checks;
};
