#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/FieldRange.h"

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
    // The refusal while HasInputError is true: the box names each field that
    // keeps the view from being left, with its caption and what it takes.
    void ShowInputErrors(QWidget* parent) const;
    // Serialisation hook: runs just before the document is saved.
    virtual void OnDocumentSaving();

    std::uint32_t ErrorFlags() const { return m_errorFlags; }

    // Shrinks the enclosing frame so that it fits this view's contents; it never grows.
    void ResizeParentToFit();

signals:
    // A field was marked or cleared: whether the view may be saved or left may have changed.
    void InputErrorsChanged();

protected:
    // A checked edit and the caption its error colours; where captions repeat
    // (a time in each of two boxes), the group whose title tells them apart.
    struct CheckedField {
        QLineEdit* edit;
        QWidget* caption;
        std::uint32_t bit;
        const QWidget* group = nullptr;
    };
    // The range a field is judged by now; it may follow other fields.
    using RangeOf = std::function<FieldRange()>;
    // Whether the text lies within the range; empty: a number by FieldRange::Accepts.
    using TextCheck = std::function<bool(const QString& text, const FieldRange& range)>;

    // Checks the edit's text on every change: the error bit follows the check,
    // and while it fails the caption is red and edit and caption tell the range.
    void BindCheck(const CheckedField& field, RangeOf range, TextCheck isValid = {});
    // The same for a range that follows no other field.
    void BindCheck(const CheckedField& field, const FieldRange& range, TextCheck isValid = {});
    // Runs every bound check again: after showing the document, or when a value
    // that other checks depend on has changed.
    void RunChecks();
    // Judges the bound edit by `range` instead of its own, for as long as
    // nothing runs its check again.
    void CheckAgainst(const QLineEdit* edit, const FieldRange& range);

    std::uint32_t m_errorFlags = 0;

private:
    struct BoundCheck {
        CheckedField field;
        RangeOf range;
        TextCheck isValid;
        // The range that marked the field; empty while it is right.
        QString failedRange;
    };
    void Run(BoundCheck& check);
    void Judge(BoundCheck& check, const FieldRange& range);
    void SetInputError(std::uint32_t bits, bool error, QWidget* caption);
    std::uint32_t GreyedErrorBits() const;
    bool Blocks(const BoundCheck& check) const;
    QString LabelOf(const CheckedField& field) const;

    Cglt30_loaderDoc* m_document;
    std::vector<BoundCheck> m_checks;
};
