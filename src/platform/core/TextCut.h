#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// What a view keeps of a text it shows. A text from the server may be
// megabytes long, and laying all of it out stalls the window for seconds,
// on every repaint of a label; a view only ever shows its start.
namespace platform {

// The text as `lines` lines of `width` pixels show it, wrapped at word
// boundaries (anywhere within a word too long for a line): unchanged when
// it fits, otherwise its first lines with an ellipsis ending the last, cut
// at a character boundary.
QString cutToLines(const QString &text, const QFont &font, int width, int lines);

// What a label of this size could show of the text, without laying it
// out: a text longer than the label has pixels for (a character is at
// least a pixel wide) keeps only that many characters; any shorter text
// is left exactly as it is, so the label looks the same.
QString cutToFrame(const QString &text, const QFont &font, const QSize &size);

// A text that scrolls (a text view, a row as tall as its text) keeps its
// first kScrollingLines lines at `width`, as they are (its own line breaks
// kept), and an ellipsis after them when there was more: generous for any
// notice or message, and bounded.
constexpr int kScrollingLines = 300;
QString cutForScrolling(const QString &text, const QFont &font, int width);

} // namespace platform
