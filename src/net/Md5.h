#pragma once

#include <QString>

namespace net {

// Lower-case hexadecimal MD5 of the text's UTF-8 bytes (up to a first zero
// byte, as a C string would end). Passwords travel as this applied twice.
QString md5Encrypt(const QString &text);

} // namespace net
