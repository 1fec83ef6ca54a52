// The cookie jar on Qt Network: a module the program opens with its first
// request. It links nothing of the program (only the inline interface).

#include "platform/http/CookieJar.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace platform {
namespace {

class QtCookieJar : public CookieJar {
public:
    void store(const QList<QByteArray> &setCookies, const QUrl &url) override
    {
        QList<QNetworkCookie> cookies;
        for (const QByteArray &value : setCookies)
            cookies += QNetworkCookie::parseCookies(value);
        if (!cookies.isEmpty())
            jar_.setCookiesFromUrl(cookies, url);
    }

    QByteArray cookieHeader(const QUrl &url) const override
    {
        QByteArray header;
        for (const QNetworkCookie &cookie : jar_.cookiesForUrl(url)) {
            if (!header.isEmpty())
                header += "; ";
            header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        }
        return header;
    }

private:
    QNetworkCookieJar jar_;
};

} // namespace
} // namespace platform

extern "C" Q_DECL_EXPORT platform::CookieJar *tarvex_cookie_jar()
{
    return new platform::QtCookieJar;
}
