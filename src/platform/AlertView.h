#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {

// The platform alert: a title, a message and buttons over a dimmed window.
// The handler gets the pressed button's index (0 = the first button).
class AlertView : public QWidget {
    Q_OBJECT
public:
    static AlertView *show(const QString &title, const QString &message, const QStringList &buttons,
                           std::function<void(int)> handler = {});

    QString title() const { return title_->text(); }
    QString message() const { return message_->text(); }
    QStringList buttonTitles() const { return buttons_; }
    void pressButton(int index);

private:
    AlertView(QWidget *parent, const QString &title, const QString &message,
              const QStringList &buttons, std::function<void(int)> handler);

    QLabel *title_;
    QLabel *message_;
    QStringList buttons_;
    std::function<void(int)> handler_;
};

// The connection-failure alert every screen shows.
void showConnectionAlert();

} // namespace platform
