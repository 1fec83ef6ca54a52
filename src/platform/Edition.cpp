/*
 * Loads the edition's texts from a JSON file in the program's resources, once, at the first call
 * of Edition::current(). Every caller then shares the same object, and a change made through the
 * reference is seen by all.
 */
#include "platform/Edition.h"

#include "platform/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// The resource objects sit in a static library; naming the init function
// makes the linker keep them. Must stand outside any namespace.
static void initBundleResources()
{
    Q_INIT_RESOURCE(bundle);
}

namespace platform {
namespace {

Edition load()
{
    initBundleResources();
    Edition e;
    QFile file(QStringLiteral(":/edition.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Edition: cannot open :/edition.json"));
        return e;
    }
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll(), &error).object();
    // Only logged: the object is then empty, so the fields below all become empty strings.
    if (error.error != QJsonParseError::NoError)
        log(QStringLiteral("Edition: edition.json: %1").arg(error.errorString()));
    // A missing key, or a value that is not a string, gives an empty string without a log entry.
    auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    e.displayName = text("displayName");
    e.displayVersion = text("displayVersion");
    e.buildNumber = text("buildNumber");
    e.serverBaseURL = text("serverBaseURL");
    e.schoolCode = text("schoolCode");
    e.statisticsAppId = text("statisticsAppId");
    e.statisticsChannel = text("statisticsChannel");
    e.customerServicePhone = text("customerServicePhone");
    e.rightsChineseName = text("rightsChineseName");
    e.rightsCopyright = text("rightsCopyright");
    e.rightsEnglishName = text("rightsEnglishName");
    return e;
}

} // namespace

Edition &Edition::current()
{
    static Edition edition = load();
    return edition;
}

} // namespace platform
