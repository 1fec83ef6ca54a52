#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>

namespace platform {

// The cookies the replies set, sent back with the requests they match:
// Qt Network's cookie jar, in a module of its own that opens with the
// first request (Qt Network and the Kerberos libraries it links would
// otherwise load with every start). Everything here is inline or pure
// virtual, so the module needs nothing of the program.
class CookieJar {
public:
    virtual ~CookieJar() = default;

    // A new jar; null when the module does not load, and `error` then
    // says why.
    static std::unique_ptr<CookieJar> make(QString *error);

    // Keeps what a reply's Set-Cookie header values set, received from `url`.
    virtual void store(const QList<QByteArray> &setCookies, const QUrl &url) = 0;
    // The Cookie header's value for a request to `url`: empty when none match.
    virtual QByteArray cookieHeader(const QUrl &url) const = 0;
};

} // namespace platform
