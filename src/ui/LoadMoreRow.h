#pragma once

#include "platform/views/TableView.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

namespace ui {

// How a list's load-more row looks: while more may follow, one label
// "更多..." (object name "moreLabel"); after the last page, a picture
// ("endImage") with a text below it ("endText") when there is one.
struct LoadMoreLooks {
    struct End {
        QString image; // a skin image name ("%@_icon_tz")
        QRect imageFrame;
        QString text; // none: the picture alone
        QRect textFrame;
    };

    QRect moreFrame{80, 10, 160, 59};
    QColor background = Qt::transparent;
    End end{QStringLiteral("%@_icon_tz"), QRect(130, 10, 61, 59), QString(), QRect()};
    // An empty list; unset: as `end`.
    std::optional<End> empty;
    // Off: an end text may lie below the row (over the space after it).
    bool clipsToBounds = true;
};

// The row at the end of a paged list. A list has one, so its content is
// made again only when the list's state changes; a reused row in the same
// state only puts its label back to "更多...".
class LoadMoreCell : public platform::TableViewCell {
    Q_OBJECT
public:
    enum class State { More, End, Empty };
    static inline const QString kReuseIdentifier = QStringLiteral("loadMoreCell");
    static inline const QString kMoreText = QStringLiteral("更多...");

    explicit LoadMoreCell(const LoadMoreLooks &looks);

    State state() const { return state_; }
    // Null unless the state is More.
    QLabel *moreLabel() const { return more_; }

    void fill(State state);

private:
    void make(State state);

    LoadMoreLooks looks_;
    State state_ = State::More;
    bool made_ = false;
    QPointer<QLabel> more_;
};

} // namespace ui
