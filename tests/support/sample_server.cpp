// Answers the client from a directory of sample replies, one file per
// endpoint path: DIR/userLogin/login.action.json for "/userLogin/login.action";
// the pictures and voice notes that replies point at are served as they are.
#include "support/TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"port", "Port to listen on (0: any free port).", "N", "8765"});
    parser.addOption({"dir", "Directory of sample replies.", "DIR", "tests/support/sample"});
    parser.process(app);

    testsupport::TestServer server;
    server.setSampleDir(parser.value("dir"));
    if (!server.listen(quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "sample_server: cannot listen on port %s\n", qPrintable(parser.value("port")));
        return 1;
    }
    QObject::connect(&server, &testsupport::TestServer::requestReceived, [](const testsupport::RecordedRequest &r) {
        std::printf("%s %s\n", r.method.constData(), qPrintable(r.path));
        std::fflush(stdout);
    });
    std::printf("sample_server listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
