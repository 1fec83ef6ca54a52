// The reference for bench_startup: a minimal Qt Widgets program showing a
// 320 x 568 label.

#include "StartupProbe.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    bench::reportMainReached();
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tarvex"));
    label.setObjectName(QStringLiteral("minimal"));
    label.resize(320, 568);
    bench::StartupProbe probe([](QWidget *w) { return w->objectName() == QLatin1String("minimal"); });
    label.show();
    return app.exec();
}
