/*
 * Covers the window with a dimmed overlay, lays out a column of buttons at its bottom and reports
 * the index of the one pressed. A click goes to pressButton, which hides the sheet, schedules its
 * deletion and then calls the handler. One index serves the stored titles, the layout loop and the
 * handler.
 */
#include "platform/views/ActionSheet.h"

#include "platform/core/Device.h"
#include "platform/screens/Window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

ActionSheet::ActionSheet(QWidget *parent, const QString &title, const QString &cancelTitle,
                         const QStringList &otherTitles, std::function<void(int)> handler)
    : QWidget(parent), title_(title), buttons_(otherTitles), handler_(std::move(handler))
{
    // Must come before the loop below: other titles A and B with cancel title C become 0, 1 and 2,
    // and cancelButtonIndex() is then 2.
    buttons_ << cancelTitle;
    setAttribute(Qt::WA_StyledBackground);
    // Qt style sheets write the :: of a namespaced class name as two hyphens.
    setStyleSheet(QStringLiteral("platform--ActionSheet { background-color: rgba(0, 0, 0, 100); }"));
    const QSize size = parent ? parent->size() : Device::current().screenSize();
    setGeometry(0, 0, size.width(), size.height());

    const QString buttonStyle =
        QStringLiteral("QPushButton { border: none; border-radius: 4px; background: rgb(250, 250, 250);"
                       " color: rgb(0, 122, 255); font-size: 18px; min-height: 44px; }"
                       "QPushButton:pressed { background: rgb(220, 220, 220); }");
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("sheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("#sheet { background: transparent; }") + buttonStyle);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(1);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: rgb(250, 250, 250); color: rgb(143, 143, 143);"
                                            " font-size: 13px; padding: 10px;"));
        layout->addWidget(label);
    }
    for (int i = 0; i < buttons_.size(); ++i) {
        if (i == cancelButtonIndex())
            layout->addSpacing(8);
        auto *b = new QPushButton(buttons_[i]);
        if (i == cancelButtonIndex())
            b->setStyleSheet(QStringLiteral("font-weight: bold;"));
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        layout->addWidget(b);
    }
    // The width is fixed first because the height of a wrapped title depends on it; the resulting
    // height then places the sheet against the bottom edge.
    sheet->setFixedWidth(width());
    sheet->adjustSize();
    sheet->move(0, height() - sheet->height());
}

ActionSheet *ActionSheet::show(const QString &title, const QString &cancelTitle, const QStringList &otherTitles,
                               std::function<void(int)> handler)
{
    QWidget *parent = Window::keyWindow();
    if (!parent)
        parent = QApplication::activeWindow();
    auto *sheet = new ActionSheet(parent, title, cancelTitle, otherTitles, std::move(handler));
    // The static show hides the inherited one, so the base class has to be named.
    sheet->QWidget::show();
    sheet->raise();
    return sheet;
}

void ActionSheet::pressButton(int index)
{
    // An index out of range leaves the sheet open and the handler unused.
    if (index < 0 || index >= buttons_.size())
        return;
    hide();
    // Held in a local, the callback does not depend on the sheet while it runs. Deletion is
    // deferred because the clicked button, a child of the sheet, is still emitting its signal.
    auto handler = std::move(handler_);
    deleteLater();
    if (handler)
        handler(index);
}

} // namespace platform
