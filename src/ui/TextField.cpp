#include "ui/TextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>

namespace {
// The application's style, with the clear button's picture fixed.
class ClearButtonStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which != SP_LineEditClearButton)
            return QProxyStyle::standardIcon(which, option, widget);
        static const QIcon icon = [] {
            QIcon i;
            i.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-16.png"), QSize(16, 16));
            i.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-32.png"), QSize(32, 32));
            return i;
        }();
        return icon;
    }
};

QStyle *clearButtonStyle()
{
    static QStyle *style = [] {
        auto *s = new ClearButtonStyle;
        s->setParent(qApp); // goes with the application
        return s;
    }();
    return style;
}
} // namespace

TextField::TextField(const QRect &frame, QWidget *parent) : QLineEdit(parent)
{
    setGeometry(frame);
    setFrame(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    applyInsets();
}

void TextField::setClearButtonEnabled(bool enable)
{
    if (enable)
        setStyle(clearButtonStyle());
    QLineEdit::setClearButtonEnabled(enable);
}

void TextField::setDx(double dx)
{
    dx_ = dx;
    applyInsets();
    update();
}

void TextField::setDy(double dy)
{
    dy_ = dy;
    applyInsets();
    update();
}

QRectF TextField::textRectForBounds(const QRectF &bounds) const
{
    const double h = dx_ != 0 ? dx_ : 10;
    const double v = dy_ != 0 ? dy_ : 10;
    return bounds.adjusted(h, v, -h, -v);
}

void TextField::applyInsets()
{
    const QRectF inner = textRectForBounds(QRectF(rect()));
    const QRectF outer(rect());
    // The line edit's own text area must still fit one line of text, so the
    // vertical inset only moves the text when the field is tall enough.
    const int top = qRound(inner.top() - outer.top());
    const int needed = fontMetrics().height() + 2;
    const int v = qMax(0, qMin(top, (height() - needed) / 2));
    setTextMargins(qRound(inner.left() - outer.left()), v, qRound(outer.right() - inner.right()), v);
}

void TextField::setBackgroundImage(const QPixmap &image)
{
    background_ = image;
    update();
}

void TextField::focusInEvent(QFocusEvent *event)
{
    // Focus that comes back with the window is no new editing.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit beginEditing(this);
    QLineEdit::focusInEvent(event);
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    // Losing the window keeps the editing going.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit endEditing(this);
    QLineEdit::focusOutEvent(event);
}

void TextField::paintEvent(QPaintEvent *event)
{
    if (!background_.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), background_);
    }
    QLineEdit::paintEvent(event);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    applyInsets();
}
