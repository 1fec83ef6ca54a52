#pragma once

#include <QLabel>
#include <QSize>

// A label that lays its text out with letter spacing, line spacing and a
// fixed paragraph spacing, and measures the height its text needs at its
// width. Text is always plain: what the server sends is never markup.
class CoreLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr float kDefaultCharacterSpacing = 2.0f;
    static constexpr int kDefaultLinesSpacing = 5;
    static constexpr qreal kParagraphSpacing = 5.0;

    explicit CoreLabel(const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Extra space after each character; only its whole-number part is used.
    float characterSpacing() const { return characterSpacing_; }
    void setCharacterSpacing(float spacing);
    // Extra space between the lines of one paragraph.
    int linesSpacing() const { return linesSpacing_; }
    void setLinesSpacing(int spacing);

    // Draws the text into the label's bounds, top line first; lines that do
    // not fit wholly in the height are left out. `rect` is not used.
    void drawTextInRect(const QRect &rect);
    // The size the text needs at the current width with no height limit,
    // laid out justified: whole-number parts + 1. Empty text needs 1 x 1.
    QSize getSize() const;
    // The text as it is laid out: what a text that scrolls keeps of the
    // label's, at its width and spaced font.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float characterSpacing_ = kDefaultCharacterSpacing;
    int linesSpacing_ = kDefaultLinesSpacing;
};
