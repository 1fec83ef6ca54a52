#pragma once

#include <QPlainTextEdit>

namespace platform {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // The user is about to enter `replacement` (typed or pasted; "\n" for
    // the return key); false keeps the text as it is.
    virtual bool textViewShouldChangeText(TextView *, const QString & /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView *) {}
};

// A multi-line text view of plain text (it never reads markup), with a
// clear background and no frame; editable unless made read-only.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);

    void setDelegate(TextViewDelegate *delegate) { delegate_ = delegate; }
    // Closes the keyboard: the view gives up the focus.
    void resignFirstResponder() { clearFocus(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    TextViewDelegate *delegate_ = nullptr;
};

} // namespace platform
