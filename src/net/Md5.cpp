/*
 * Cuts the encoded text at its first zero byte, then hashes what is left, even if nothing is.
 */
#include "net/Md5.h"

#include <QCryptographicHash>

namespace net {

QString md5Encrypt(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace net
