/*
 * Lets a delegate watch and veto what the user enters into a plain-text editor. Typed characters
 * and pasted data are each offered to the delegate first, and a refusal drops them before the
 * document changes. Changes that do happen are reported afterwards through the textChanged signal,
 * which also fires when code sets the text.
 */
#include "platform/views/TextView.h"

#include <QKeyEvent>
#include <QMimeData>

namespace platform {

TextView::TextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (delegate_)
            delegate_->textViewDidChange(this);
    });
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    // A read-only view asks nothing, since the base class would not enter the key anyway.
    if (!isReadOnly() && delegate_) {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Qt gives a carriage return as the text of the return key, so it is mapped to the "\n"
        // that the delegate expects.
        const QString replacement = isReturn ? QStringLiteral("\n") : event->text();
        // Editing keys (backspace, arrows) enter nothing and are not asked about.
        const bool entersText = isReturn || (!replacement.isEmpty() && replacement.at(0).isPrint());
        if (entersText && !delegate_->textViewShouldChangeText(this, replacement)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    // Pasted text arrives as plain text, whatever the source offered.
    const QString text = source->text();
    if (delegate_ && !delegate_->textViewShouldChangeText(this, text))
        return;
    insertPlainText(text);
}

} // namespace platform
