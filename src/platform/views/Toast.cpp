#include "platform/views/Toast.h"

#include "platform/core/TextCut.h"

#include "platform/screens/Keyboard.h"

#include <QTimer>

namespace platform {

int Toast::durationMs = 3000;

Toast::Toast(QWidget *view, const QString &text, std::optional<QPointF> center) : QLabel(view), center_(center)
{
    // Server text is shown as plain text, never as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 190); color: white;"
                                 "border-radius: 6px; padding: 8px 12px; font-size: 14px;"));
    // One line when it fits, wrapped at the widest box otherwise.
    const int maxWidth = qMin(280, view->width() - 20);
    ensurePolished();
    const int padding = 24;
    // A message from the server may be megabytes long: the toast keeps what
    // the view has room for.
    const QString shown = cutToFrame(text, font(), QSize(qMax(1, maxWidth - padding), qMax(1, view->height())));
    setText(shown);
    const int textWidth = fontMetrics().horizontalAdvance(shown) + padding + 2;
    const int width = qMin(maxWidth, textWidth);
    resize(width, heightForWidth(width));
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
    if (Keyboard *keyboard = Keyboard::of(view))
        connect(keyboard, &Keyboard::upChanged, this, &Toast::place);
    place();
    QLabel::show();
    raise();
}

void Toast::place()
{
    QWidget *view = parentWidget();
    int bottom = view->height();
    Keyboard *keyboard = Keyboard::of(view);
    if (keyboard && keyboard->isUp())
        bottom = qMin(bottom, view->mapFrom(view->window(), keyboard->restingFrame().topLeft()).y());
    if (!center_) {
        move((view->width() - this->width()) / 2, bottom - 60 - height());
        return;
    }
    int y = qRound(center_->y() - height() / 2.0);
    if (y + height() > bottom)
        y = bottom - 60 - height();
    move(qRound(center_->x() - this->width() / 2.0), y);
}

Toast *Toast::show(QWidget *view, const QString &text)
{
    return new Toast(view, text, std::nullopt);
}

Toast *Toast::showAt(QWidget *view, const QString &text, const QPointF &center)
{
    return new Toast(view, text, center);
}

} // namespace platform
