/*
 * Lays a hint label over a text view and lets the view's textChanged signal fill or empty it, so
 * the caller sets it up once.
 */
#include "ui/TextViewPlaceholder.h"

#include "ui/Looks.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace ui {

QLabel *addPlaceholder(QPlainTextEdit *textView, QWidget *parent, const Placeholder &shown,
                       const looks::TextStyle &style, Placeholder comeBack)
{
    // Null means not given; an empty but non-null text is kept as it is.
    if (comeBack.text.isNull())
        comeBack = shown;
    QLabel *label = looks::plainLabel(parent, shown.frame, shown.text, style);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(textView, &QPlainTextEdit::textChanged, label, [textView, label, comeBack] {
        if (textView->toPlainText().isEmpty()) {
            label->setGeometry(comeBack.frame);
            label->setText(comeBack.text);
        } else {
            label->setText(QString());
            label->setGeometry(QRect());
        }
    });
    return label;
}

} // namespace ui
