/*
 * Reads the edition's settings from the embedded edition.json and passes name, version and build
 * number on to the bundle. Edition::current does this on its first call and returns the same
 * object from then on.
 */
#include "net/Edition.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace net {
namespace {

Edition load()
{
    // Comes before the open, since a ":/" path is found only among registered resources.
    platform::Bundle::initResources();
    Edition e;
    QFile file(QStringLiteral(":/edition.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("Edition: cannot open :/edition.json"));
        return e;
    }
    QJsonParseError error;
    // A parse error is logged but does not end the load: the document is then null and its object
    // empty, so the texts below come out empty.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        platform::log(QStringLiteral("Edition: edition.json: %1").arg(error.errorString()));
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
    // The bundle is filled within the one-time initialisation. The object is returned by mutable
    // reference, so later callers see a change made to it, but the bundle does not receive it.
    static Edition edition = [] {
        Edition e = load();
        platform::Bundle::current() = {e.displayName, e.displayVersion, e.buildNumber};
        return e;
    }();
    return edition;
}

} // namespace net
