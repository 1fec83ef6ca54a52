/*
 * Builds a one-shot alert that covers its parent, with a centred box for the texts and the row of
 * buttons. show picks the parent, creates the alert and gives it the focus; a button click or
 * Escape then ends in pressButton, which hides the alert, schedules its deletion and calls the
 * handler. The alert deletes itself, so the pointer that show returns must not be used after it
 * has closed.
 */
#include "platform/views/AlertView.h"

#include "platform/core/Device.h"
#include "platform/screens/Window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

AlertView::AlertView(QWidget *parent, const QString &title, const QString &message, const QStringList &buttons,
                     std::function<void(int)> handler)
    : QWidget(parent), title_(new QLabel), message_(new QLabel), buttons_(buttons), handler_(std::move(handler))
{
    // A QWidget subclass paints a style sheet background only with this attribute set; in the
    // selector below, Qt writes the namespace separator as two dashes.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("platform--AlertView { background-color: rgba(0, 0, 0, 100); }"));
    // With neither a key window nor an active window there is no parent, and the alert becomes a
    // window of its own at screen size.
    const QSize size = parent ? parent->size() : Device::current().screenSize();
    setGeometry(0, 0, size.width(), size.height());

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#alertBox { background: rgb(245, 245, 245); border-radius: 10px; }"
                                      "QPushButton { border: none; color: rgb(0, 122, 255); font-size: 16px;"
                                      " min-height: 44px; }"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 18, 16, 4);
    for (QLabel *l : {title_, message_}) {
        // Texts may come from the server: plain text only.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    title_->setText(title);
    title_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    message_->setText(message);
    message_->setStyleSheet(QStringLiteral("font-size: 13px;"));
    message_->setVisible(!message.isEmpty());
    auto *row = new QHBoxLayout;
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(buttons[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        row->addWidget(b);
    }
    layout->addLayout(row);
    // The width comes first because the height of the word-wrapped labels depends on it. In a
    // parent 320 wide the box lands at x = (320 - 270) / 2 = 25.
    box->setFixedWidth(270);
    box->adjustSize();
    box->move((width() - box->width()) / 2, (height() - box->height()) / 2);
}

AlertView *AlertView::show(const QString &title, const QString &message, const QStringList &buttons,
                           std::function<void(int)> handler)
{
    QWidget *parent = Window::keyWindow();
    if (!parent)
        parent = QApplication::activeWindow();
    auto *alert = new AlertView(parent, title, message, buttons, std::move(handler));
    alert->QWidget::show();
    alert->raise();
    // Keys go to the alert, not to a field below it.
    alert->setFocus();
    return alert;
}

void AlertView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The handler is moved to a local and called last, while deleteLater keeps the alert alive until
// control is back in the event loop, so the clicked button can finish its own signal.
void AlertView::pressButton(int index)
{
    hide();
    auto handler = std::move(handler_);
    deleteLater();
    if (handler)
        handler(index);
}

void showConnectionAlert()
{
    AlertView::show(QStringLiteral("无法连接"), QStringLiteral("您所在地的网络信号微弱，Tavi无法连接到服务（＋﹏＋）"),
                    {QStringLiteral("确定")});
}

} // namespace platform
