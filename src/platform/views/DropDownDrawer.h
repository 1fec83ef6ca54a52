#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class DropDownDrawer;
class SlideProgress;

class DropDownDrawerDelegate {
public:
    virtual ~DropDownDrawerDelegate() = default;
    // Both come after the drawer has closed.
    virtual void dropDownDrawerDidSelectItem(DropDownDrawer *, int /*index*/) {}
    virtual void dropDownDrawerDidTapMask(DropDownDrawer *) {}
};

// A drawer of (image, title) rows that slides down from the top of its parent
// view over a dimmed mask covering the parent. A row press or a tap on the
// mask closes it first, then tells the delegate.
class DropDownDrawer : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString imageName;
        QString title;
    };

    static int defaultAnimationMs; // 250; tests set 0
    static constexpr int kRowHeight = 44;

    DropDownDrawer(const QList<Item> &items, QWidget *parentView);

    void setDelegate(DropDownDrawerDelegate *delegate) { delegate_ = delegate; }
    void setAnimationMs(int ms) { animationMs_ = ms; }

    bool isOpen() const { return open_; }
    void open();
    void close();
    void toggle();

    int count() const { return buttons_.size(); }
    QAbstractButton *itemButton(int index) const { return buttons_.value(index); }
    QWidget *mask() const { return mask_; }
    QWidget *panel() const { return panel_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeThen(std::function<void()> report);
    void apply(qreal progress);

    DropDownDrawerDelegate *delegate_ = nullptr;
    QWidget *mask_;
    QWidget *panel_;
    QList<QAbstractButton *> buttons_;
    SlideProgress *progress_;
    bool open_ = false;
    int animationMs_;
    std::function<void()> afterClose_;
};

} // namespace platform
