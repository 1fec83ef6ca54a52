#pragma once

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {

class SlideProgress;

// A list of texts to pick one from, in a panel that slides up from the
// bottom of a view over a dimmed mask, under a bar with "取消", the title and
// "完成". It opens with its initial row chosen; a tap chooses a row, "完成"
// reports the chosen row and its text, "取消" or a tap on the mask reports a
// cancel. Both come after the panel has closed. An empty list can only be
// cancelled. Rows are drawn only while in view, so a list of any length
// opens at once.
class ActionSheetListPicker : public QWidget {
    Q_OBJECT
public:
    using DoneHandler = std::function<void(int index, const QString &element)>;
    using CancelHandler = std::function<void()>;

    static int defaultAnimationMs; // 250; tests set 0
    static constexpr int kBarHeight = 44;
    static constexpr int kListHeight = 216;

    // Shows the picker over `view`; it deletes itself once it has reported.
    // An initial index outside the list opens at its nearest row.
    static ActionSheetListPicker *show(const QString &title, const QStringList &rows, int initialIndex, QWidget *view,
                                       DoneHandler done, CancelHandler cancel = {});

    QString title() const { return title_->text(); }
    QStringList rows() const { return rows_; }
    int selectedIndex() const { return list_->currentIndex().row(); }
    void selectRow(int index);
    // Where row `index` lies in the list's viewport.
    QRect rowRect(int index) const;

    QAbstractButton *doneButton() const { return done_; }
    QAbstractButton *cancelButton() const { return cancel_; }
    QListView *list() const { return list_; }
    QWidget *mask() const { return mask_; }
    QWidget *panel() const { return panel_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ActionSheetListPicker(const QString &title, const QStringList &rows, int initialIndex, QWidget *view,
                          DoneHandler done, CancelHandler cancel);
    void finish(bool chosen);
    void apply(qreal progress);

    QStringList rows_;
    DoneHandler doneHandler_;
    CancelHandler cancelHandler_;
    QWidget *mask_;
    QWidget *panel_;
    QLabel *title_;
    QAbstractButton *done_;
    QAbstractButton *cancel_;
    QListView *list_;
    QAbstractListModel *model_;
    SlideProgress *progress_;
    bool open_ = true;
    bool chosen_ = false;
    int animationMs_;
};

} // namespace platform
