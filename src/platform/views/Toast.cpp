#include "platform/views/Toast.h"

#include <QTimer>

namespace platform {

int Toast::durationMs = 3000;

Toast::Toast(QWidget *view, const QString &text) : QLabel(view)
{
    // Server text is shown as plain text, never as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 190); color: white;"
                                 "border-radius: 6px; padding: 8px 12px; font-size: 14px;"));
    // One line when it fits, wrapped at the widest box otherwise.
    const int maxWidth = qMin(280, view->width() - 20);
    ensurePolished();
    const int padding = 24;
    const int textWidth = fontMetrics().horizontalAdvance(text) + padding + 2;
    const int width = qMin(maxWidth, textWidth);
    resize(width, heightForWidth(width));
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

Toast *Toast::show(QWidget *view, const QString &text)
{
    auto *toast = new Toast(view, text);
    toast->move((view->width() - toast->width()) / 2, view->height() - 60 - toast->height());
    toast->QLabel::show();
    toast->raise();
    return toast;
}

Toast *Toast::showAt(QWidget *view, const QString &text, const QPointF &center)
{
    auto *toast = new Toast(view, text);
    toast->move(qRound(center.x() - toast->width() / 2.0), qRound(center.y() - toast->height() / 2.0));
    toast->QLabel::show();
    toast->raise();
    return toast;
}

} // namespace platform
