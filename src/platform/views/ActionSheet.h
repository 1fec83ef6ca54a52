#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace platform {

// The platform's own action sheet: an optional title and a column of
// buttons rising from the bottom of the window over a dimmed mask, the
// cancel button apart at the bottom. Buttons are numbered in order, the
// other buttons from 0 and the cancel button last. The mask does not
// dismiss it: only a button does.
class ActionSheet : public QWidget {
    Q_OBJECT
public:
    static ActionSheet *show(const QString &title, const QString &cancelTitle, const QStringList &otherTitles,
                             std::function<void(int)> handler);

    QString title() const { return title_; }
    // Every button's title in index order, the cancel button last.
    QStringList buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return buttons_.size() - 1; }
    void pressButton(int index);

private:
    ActionSheet(QWidget *parent, const QString &title, const QString &cancelTitle, const QStringList &otherTitles,
                std::function<void(int)> handler);

    QString title_;
    QStringList buttons_;
    std::function<void(int)> handler_;
};

} // namespace platform
