// The spaced label: its measuring rules and what it draws in its bounds.
#include "info/CoreLabel.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QFont font13()
{
    QFont f;
    f.setPixelSize(13);
    return f;
}

struct Ink {
    QRect box; // the drawn pixels' bounding box; null when nothing is drawn
};

// Renders the label black on white and finds where it put ink.
Ink inkOf(CoreLabel &label)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box = box.united(QRect(x, y, 1, 1));
    return {box};
}

void makeBlack(CoreLabel &label)
{
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(p);
}

} // namespace

class TestCoreLabel : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void emptyTextMeasuresOnePoint();
    void crlfIsNewline();
    void spacingUsesWholePoints_data();
    void spacingUsesWholePoints();
    void lineAndParagraphSpacing();
    void measuredHeightHoldsEveryLine();
    void drawingCutsAtLastWholeLine();
    void alignment_data();
    void alignment();
};

void TestCoreLabel::defaults()
{
    CoreLabel label(QRect(10, 5, 210, 100));
    QCOMPARE(label.characterSpacing(), 2.0f);
    QCOMPARE(label.linesSpacing(), 5);
    QCOMPARE(label.geometry(), QRect(10, 5, 210, 100));
    // Server text stays text.
    label.setText(QStringLiteral("<b>x</b>"));
    QCOMPARE(label.textFormat(), Qt::PlainText);
}

void TestCoreLabel::emptyTextMeasuresOnePoint()
{
    CoreLabel label(QRect(0, 0, 210, 100));
    label.setFont(font13());
    QCOMPARE(label.getSize(), QSize(1, 1));
    label.setText(QString());
    QCOMPARE(label.getSize(), QSize(1, 1));
    label.setText(QStringLiteral("\r\n"));
    QVERIFY(label.getSize().height() > 1); // two empty paragraphs still take their lines
    label.setText(QStringLiteral("a"));
    QVERIFY(label.getSize().height() > 0);
}

void TestCoreLabel::crlfIsNewline()
{
    CoreLabel crlf(QRect(0, 0, 210, 200)), lf(QRect(0, 0, 210, 200));
    for (CoreLabel *l : {&crlf, &lf}) {
        l->setFont(font13());
        makeBlack(*l);
    }
    crlf.setText(QStringLiteral("报修须知\r\n请保持电话畅通\r\n\r\n谢谢"));
    lf.setText(QStringLiteral("报修须知\n请保持电话畅通\n\n谢谢"));
    QCOMPARE(crlf.getSize(), lf.getSize());

    QImage a(crlf.size(), QImage::Format_RGB32), b(lf.size(), QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    crlf.render(&a);
    lf.render(&b);
    QCOMPARE(a, b);
}

void TestCoreLabel::spacingUsesWholePoints_data()
{
    QTest::addColumn<float>("spacing");
    QTest::addColumn<float>("sameAs");
    QTest::newRow("2.7 kerns by 2") << 2.7f << 2.0f;
    QTest::newRow("-2.7 kerns by -2") << -2.7f << -2.0f;
    QTest::newRow("0.9 kerns by nothing") << 0.9f << 0.0f;
}

void TestCoreLabel::spacingUsesWholePoints()
{
    QFETCH(float, spacing);
    QFETCH(float, sameAs);
    const QString text = QStringLiteral("WWWWWWWW");
    CoreLabel a(QRect(0, 0, 300, 50)), b(QRect(0, 0, 300, 50)), none(QRect(0, 0, 300, 50));
    for (CoreLabel *l : {&a, &b, &none}) {
        l->setFont(font13());
        l->setText(text);
    }
    a.setCharacterSpacing(spacing);
    b.setCharacterSpacing(sameAs);
    none.setCharacterSpacing(0);
    QCOMPARE(a.characterSpacing(), spacing); // stored as given
    QCOMPARE(a.getSize(), b.getSize());
    // Each of the eight characters moves the line end by the whole spacing.
    QVERIFY(qAbs(a.getSize().width() - none.getSize().width() - 8 * int(sameAs)) <= 1);
}

void TestCoreLabel::lineAndParagraphSpacing()
{
    CoreLabel label(QRect(0, 0, 210, 100));
    label.setFont(font13());
    label.setText(QStringLiteral("甲"));
    const int line = label.getSize().height() - 1; // whole points of one line

    // Two paragraphs: two lines and the paragraph spacing between them.
    label.setText(QStringLiteral("甲\n乙"));
    const int twoParagraphs = label.getSize().height();
    QVERIFY2(qAbs(twoParagraphs - (2 * line + 5 + 1)) <= 1, qPrintable(QString::number(twoParagraphs)));
    // The line spacing applies inside a paragraph only.
    label.setLinesSpacing(20);
    QCOMPARE(label.getSize().height(), twoParagraphs);

    // One paragraph wrapped to several lines: the spacing between each pair.
    label.setText(QString(60, QChar(0x4e00)));
    label.setLinesSpacing(0);
    const int tight = label.getSize().height();
    const int lines = qRound(double(tight - 1) / line);
    QVERIFY(lines >= 3);
    label.setLinesSpacing(7);
    QVERIFY(qAbs(label.getSize().height() - tight - 7 * (lines - 1)) <= 1);
}

void TestCoreLabel::measuredHeightHoldsEveryLine()
{
    // A label sized to its measure draws the whole text; one point less
    // loses the last line.
    CoreLabel label(QRect(0, 0, 210, 1000));
    label.setFont(font13());
    makeBlack(label);
    label.setText(
        QStringLiteral("今天的维修小贴士：\n离开宿舍前请关好门窗，检查水龙头和电源开关，发现漏水漏电请立即报修。"));
    const QSize need = label.getSize();
    label.resize(210, need.height());
    const int fullInk = inkOf(label).box.bottom();
    label.resize(210, 1000);
    QCOMPARE(inkOf(label).box.bottom(), fullInk);
    label.resize(210, need.height() - 2);
    QVERIFY(inkOf(label).box.bottom() < fullInk - 5);
}

void TestCoreLabel::drawingCutsAtLastWholeLine()
{
    CoreLabel label(QRect(0, 0, 210, 0));
    label.setFont(font13());
    makeBlack(label);
    label.setText(QStringLiteral("第"));
    const int line = label.getSize().height() - 1; // a line is line..line+1 high
    label.setText(QStringLiteral("第一行\n第二行\n第三行"));

    // Room for one line and most of the second: only the first is drawn.
    label.resize(210, 2 * line + 5 - 2);
    const Ink cut = inkOf(label);
    QVERIFY(!cut.box.isNull());
    QVERIFY(cut.box.bottom() <= line);

    // Room for two whole lines draws two, not the third.
    label.resize(210, 2 * line + 5 + 3);
    const QRect two = inkOf(label).box;
    QVERIFY(two.bottom() > line + 5);
    QVERIFY(two.bottom() <= 2 * line + 7);

    // Less than one line: nothing at all.
    label.resize(210, line - 1);
    QVERIFY(inkOf(label).box.isNull());
}

void TestCoreLabel::alignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("side");
    QTest::newRow("left") << int(Qt::AlignLeft) << "left";
    QTest::newRow("justified draws left, unstretched") << int(Qt::AlignJustify) << "left";
    QTest::newRow("centred") << int(Qt::AlignHCenter | Qt::AlignVCenter) << "centre";
    QTest::newRow("right") << int(Qt::AlignRight) << "right";
}

// A paragraph of two lines in a label one line high: only the short first
// line is drawn, the line a justified layout would stretch to the edges.
void TestCoreLabel::alignment()
{
    QFETCH(int, alignment);
    QFETCH(QString, side);
    CoreLabel label(QRect(0, 0, 210, 40));
    label.setFont(font13());
    makeBlack(label);
    label.setText(QStringLiteral("第"));
    const int line = label.getSize().height() - 1;
    label.resize(210, line + 3);
    const QString first = QStringLiteral("短句 短句 ");
    QString word = QStringLiteral("m"); // too wide to follow the first line's words
    while (QFontMetricsF(font13()).horizontalAdvance(first + word) <= 210)
        word += QLatin1Char('m');
    label.setText(first + word);
    QVERIFY(label.getSize().height() > label.height()); // two lines, one shown
    label.setAlignment(Qt::Alignment(alignment));
    const QRect box = inkOf(label).box;
    QVERIFY(!box.isNull());
    QVERIFY(box.top() < 10); // first line at the top whatever the alignment
    const int left = box.left(), right = 210 - 1 - box.right();
    if (side == "left")
        QVERIFY2(left < 5 && right > 100, qPrintable(QString::number(left)));
    else if (side == "right")
        QVERIFY2(right < 8 && left > 100, qPrintable(QString::number(right)));
    else
        QVERIFY2(qAbs(left - right) < 8, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
}

QTEST_MAIN(TestCoreLabel)
#include "tst_corelabel.moc"
