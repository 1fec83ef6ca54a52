// Draws a launch picture's SVG the way the client draws a named SVG image
// (at its own size, on transparent) and writes it as the bundle's raw
// pixels: width and height as little-endian 32-bit words, then the rows in
// premultiplied ARGB32. The first frame then needs no SVG renderer, no
// fonts and no image decoding.
//   render_launch_picture IN.svg OUT.pixels

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.svg OUT.pixels\n", argv[0]);
        return 2;
    }
    // A build has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not an SVG picture\n", argv[1]);
        return 1;
    }
    QPixmap pixmap(renderer.defaultSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QByteArray out(8, '\0');
    qToLittleEndian<quint32>(quint32(image.width()), out.data());
    qToLittleEndian<quint32>(quint32(image.height()), out.data() + 4);
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
