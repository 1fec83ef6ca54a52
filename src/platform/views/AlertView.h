#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {

// The platform alert: a title, a message and buttons over a dimmed window.
// The handler gets the pressed button's index (0 = the first button), or
// `dismissedIndex` when the alert is closed without a button (Escape).
class AlertView : public QWidget {
    Q_OBJECT
public:
    static constexpr int dismissedIndex = -1;

    static AlertView *show(const QString &title, const QString &message, const QStringList &buttons,
                           std::function<void(int)> handler = {});

    QString title() const { return title_->text(); }
    QString message() const { return message_->text(); }
    QStringList buttonTitles() const { return buttons_; }
    void pressButton(int index);
    // Closes the alert without a button.
    void dismiss() { pressButton(dismissedIndex); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AlertView(QWidget *parent, const QString &title, const QString &message, const QStringList &buttons,
              std::function<void(int)> handler);

    QLabel *title_;
    QLabel *message_;
    QStringList buttons_;
    std::function<void(int)> handler_;
};

// The connection-failure alert every screen shows.
void showConnectionAlert();

} // namespace platform
