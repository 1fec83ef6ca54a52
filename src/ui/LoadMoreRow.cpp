#include "ui/LoadMoreRow.h"

#include "platform/core/Images.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QLabel>

using namespace platform;

namespace ui {

QString LoadMoreCell::reuseIdentifier(State state)
{
    switch (state) {
    case State::More: return QStringLiteral("loadMoreCell");
    case State::End: return QStringLiteral("loadMoreCell.end");
    case State::Empty: return QStringLiteral("loadMoreCell.empty");
    }
    return QString();
}

LoadMoreCell::LoadMoreCell(State state, const LoadMoreLooks &looks)
    : TableViewCell(reuseIdentifier(state)), state_(state)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(this, looks.background);
    setClipsToBounds(looks.clipsToBounds);
    QWidget *content = contentView();
    const looks::TextStyle style = looks::kCaption.aligned(Qt::AlignCenter);
    if (state == State::More) {
        more_ = looks::plainLabel(content, looks.moreFrame, kMoreText, style);
        more_->setObjectName(QStringLiteral("moreLabel"));
        more_->setWordWrap(true);
        return;
    }
    const LoadMoreLooks::End &end = state == State::Empty && looks.empty ? *looks.empty : looks.end;
    looks::imageLabel(content, end.imageFrame, Images::skinned(end.image))->setObjectName(QStringLiteral("endImage"));
    if (!end.text.isEmpty()) {
        QLabel *text = looks::plainLabel(content, end.textFrame, end.text, style);
        text->setObjectName(QStringLiteral("endText"));
        text->setWordWrap(true);
    }
}

void LoadMoreCell::fill()
{
    if (more_)
        more_->setText(kMoreText);
}

LoadMoreCell *LoadMoreCell::dequeue(TableView *table, State state, const LoadMoreLooks &looks)
{
    auto *cell = qobject_cast<LoadMoreCell *>(table->dequeueReusableCell(reuseIdentifier(state)));
    if (!cell)
        cell = new LoadMoreCell(state, looks);
    cell->fill();
    return cell;
}

} // namespace ui
