#include "platform/core/TextCut.h"

#include <QFontMetrics>
#include <QList>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

const QChar kEllipsis(0x2026);

// At most `keep` characters, never half of a surrogate pair.
qsizetype wholeCharacters(const QString &text, qsizetype keep)
{
    keep = std::clamp<qsizetype>(keep, 0, text.size());
    if (keep > 0 && keep < text.size() && text.at(keep - 1).isHighSurrogate())
        --keep;
    return keep;
}

// The first lines of a text, laid out from as little of it as tells them.
struct Head {
    QString text;                                 // the start of the text, line breaks as line separators
    QList<std::pair<qsizetype, qsizetype>> lines; // start and length of each line that shows
    bool whole = false;                           // the text fits in the lines
};

Head layOutHead(const QString &text, const QFont &font, int width, int lines)
{
    // A character is at least a pixel wide (zero-width marks aside), so what
    // lies past lines x width characters cannot show. The head laid out
    // starts at a guess of the font's average character width and grows
    // until it holds one line more than shows: the cost follows what is
    // shown, not the text.
    const qsizetype cap = std::min<qsizetype>(text.size(), qsizetype(lines) * width + 1);
    const int average = std::max(1, QFontMetrics(font).averageCharWidth());
    qsizetype keep = std::min<qsizetype>(cap, std::max<qsizetype>(64, qsizetype(lines) * width * 5 / (4 * average)));
    Head head;
    for (;;) {
        keep = wholeCharacters(text, keep);
        head.text = text.left(keep);
        head.text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(head.text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        head.lines.clear();
        bool overflows = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (head.lines.size() == lines) {
                overflows = true;
                break;
            }
            head.lines.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        if (overflows || keep >= cap) {
            head.whole = !overflows && keep == text.size();
            return head;
        }
        keep = std::min(cap, keep * 2);
    }
}

} // namespace

QString cutToLines(const QString &text, const QFont &font, int width, int lines)
{
    if (text.isEmpty())
        return text;
    if (width <= 0 || lines <= 0)
        return QString();
    // The usual short text on one line needs no layout; rows fill their
    // labels on every row that scrolls in.
    if (text.size() <= qsizetype(lines) * width && !text.contains(QLatin1Char('\n')) &&
        QFontMetrics(font).horizontalAdvance(text) <= width)
        return text;
    const Head head = layOutHead(text, font, width, lines);
    if (head.whole)
        return text;

    // The lines are broken where they were measured, so a label that wraps
    // shows them as they are.
    const auto &spans = head.lines;
    QStringList shown;
    for (qsizetype i = 0; i + 1 < spans.size(); ++i)
        shown << head.text.mid(spans[i].first, spans[i].second).remove(QChar::LineSeparator).trimmed();
    // The last line that shows takes the rest, ended by an ellipsis; more of
    // the rest than the line has pixels for cannot change how it ends.
    const qsizetype lastStart = spans.isEmpty() ? 0 : spans.last().first;
    const qsizetype end = wholeCharacters(head.text, lastStart + width + 2);
    QString rest = head.text.mid(lastStart, end - lastStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    const QFontMetrics metrics(font);
    QString last = metrics.elidedText(rest, Qt::ElideRight, width);
    if (!last.endsWith(kEllipsis))
        last = metrics.elidedText(rest + kEllipsis, Qt::ElideRight, width);
    shown << last;
    return shown.join(QLatin1Char('\n'));
}

QString cutToFrame(const QString &text, const QFont &font, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return text; // no frame yet: its owner cuts when it has one
    const int spacing = std::max(1, QFontMetrics(font).lineSpacing());
    const qsizetype lines = std::max(1, int(std::ceil(double(size.height()) / spacing)));
    // Each line that shows holds at most a character per pixel and its
    // line break.
    const qsizetype keep = lines * (qsizetype(size.width()) + 1) + 1;
    if (text.size() <= keep)
        return text;
    return text.left(wholeCharacters(text, keep));
}

QString cutForScrolling(const QString &text, const QFont &font, int width)
{
    // Every line but a last empty one holds a character: a text this short
    // cannot run past the lines, and rows of it are measured by the hundred.
    if (text.size() < kScrollingLines)
        return text;
    // A view of no width still shows a character a line.
    const Head head = layOutHead(text, font, std::max(1, width), kScrollingLines);
    if (head.whole)
        return text;
    // The text as it is up to the end of the last line kept, its own line
    // breaks and spacing included, so the lines before look as they would.
    const auto &last = head.lines.last();
    QString kept = text.left(last.first + last.second);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + kEllipsis;
}

} // namespace platform
