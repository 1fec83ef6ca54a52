#include "info/CoreLabel.h"

#include "platform/core/TextCut.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The text laid out line by line in a box of one width; drawing and
// measuring share it so both see the same lines.
struct SpacedLayout {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    qreal height = 0; // bottom of the last line
    qreal widest = 0; // widest line's natural width
};

QFont spacedFont(const QFont &labelFont, float characterSpacing)
{
    QFont font = labelFont;
    // Kerning takes whole points only: 2.7 gives 2, -2.7 gives -2.
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::trunc(characterSpacing));
    return font;
}

// The label grows with its text inside a scroll view: it keeps what a
// text that scrolls keeps.
QString laidOutText(const QString &source, const QFont &font, qreal width)
{
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return platform::cutForScrolling(text, font, int(width));
}

SpacedLayout layOut(const QString &source, const QFont &labelFont, float characterSpacing, int linesSpacing,
                    qreal width, Qt::Alignment alignment)
{
    SpacedLayout out;
    const QFont font = spacedFont(labelFont, characterSpacing);
    const QString text = laidOutText(source, font, width);
    if (text.isEmpty())
        return out;
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    qreal y = 0;
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            y += CoreLabel::kParagraphSpacing;
        auto layout = std::make_unique<QTextLayout>(paragraphs.at(i), font);
        layout->setTextOption(option);
        layout->beginLayout();
        bool first = true;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(qMax<qreal>(0, width));
            if (!first)
                y += linesSpacing;
            line.setPosition(QPointF(0, y));
            y += line.height();
            out.widest = qMax(out.widest, line.naturalTextWidth());
            first = false;
        }
        layout->endLayout();
        out.paragraphs.push_back(std::move(layout));
    }
    out.height = y;
    return out;
}

Qt::Alignment drawingAlignment(Qt::Alignment labelAlignment)
{
    const Qt::Alignment h = labelAlignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (h & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft; // justified and everything else
}

} // namespace

CoreLabel::CoreLabel(const QRect &frame, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    if (frame.isValid())
        setGeometry(frame);
}

void CoreLabel::setCharacterSpacing(float spacing)
{
    characterSpacing_ = spacing;
    update();
}

void CoreLabel::setLinesSpacing(int spacing)
{
    linesSpacing_ = spacing;
    update();
}

void CoreLabel::paintEvent(QPaintEvent *)
{
    drawTextInRect(rect());
}

void CoreLabel::drawTextInRect(const QRect &)
{
    const SpacedLayout layout =
        layOut(text(), font(), characterSpacing_, linesSpacing_, width(), drawingAlignment(alignment()));
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const qreal bottom = height();
    for (const auto &paragraph : layout.paragraphs) {
        for (int i = 0; i < paragraph->lineCount(); ++i) {
            const QTextLine line = paragraph->lineAt(i);
            // Cut at the last line that fits whole.
            if (line.y() + line.height() > bottom)
                return;
            line.draw(&painter, QPointF(0, 0));
        }
    }
}

QString CoreLabel::shownText() const
{
    return laidOutText(text(), spacedFont(font(), characterSpacing_), width());
}

QSize CoreLabel::getSize() const
{
    const SpacedLayout layout = layOut(text(), font(), characterSpacing_, linesSpacing_, width(), Qt::AlignJustify);
    // An empty text needs no room, and measures the one point of the rounding.
    return QSize(int(std::floor(layout.widest)) + 1, int(std::floor(layout.height)) + 1);
}
