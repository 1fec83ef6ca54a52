/*
 * Fills the last row of a paged list, keeping its labels until the state changes. fill() compares
 * the requested state with the stored one, then either resets the label text or calls make(),
 * which deletes the old content and builds new.
 */
#include "ui/LoadMoreRow.h"

#include "platform/core/Images.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QLabel>

using namespace platform;

namespace ui {

LoadMoreCell::LoadMoreCell(const LoadMoreLooks &looks) : TableViewCell(kReuseIdentifier), looks_(looks)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(this, looks.background);
    setClipsToBounds(looks.clipsToBounds);
}

void LoadMoreCell::fill(State state)
{
    if (made_ && state == state_) {
        // PagedList::claimLoadMore() refuses a label that still reads as loading, so restoring
        // this text lets the reused row ask for a page again.
        if (more_)
            more_->setText(kMoreText);
        return;
    }
    make(state);
}

void LoadMoreCell::make(State state)
{
    state_ = state;
    made_ = true;
    QWidget *content = contentView();
    // Deleting the children also nulls more_, a QPointer, so End and Empty need no explicit reset.
    qDeleteAll(content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const looks::TextStyle style = looks::kCaption.aligned(Qt::AlignCenter);
    if (state == State::More) {
        more_ = looks::plainLabel(content, looks_.moreFrame, kMoreText, style);
        more_->setObjectName(QStringLiteral("moreLabel"));
        more_->setWordWrap(true);
        more_->show();
        return;
    }
    const LoadMoreLooks::End &end = state == State::Empty && looks_.empty ? *looks_.empty : looks_.end;
    looks::imageLabel(content, end.imageFrame, Images::skinned(end.image))->setObjectName(QStringLiteral("endImage"));
    if (!end.text.isEmpty()) {
        QLabel *text = looks::plainLabel(content, end.textFrame, end.text, style);
        text->setObjectName(QStringLiteral("endText"));
        text->setWordWrap(true);
    }
    // Widgets added to an already visible parent stay hidden until shown.
    for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
}

} // namespace ui
