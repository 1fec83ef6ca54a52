#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace platform {

// What a caller makes of a completed reply's body (decoding, parsing) before
// it hears of it. Large bodies are prepared off the main thread, so the
// preparer must touch nothing but the bytes it is given.
struct ReplyPreparation {
    virtual ~ReplyPreparation() = default;
};
using ReplyPreparer = std::function<std::shared_ptr<const ReplyPreparation>(const QByteArray &body)>;

} // namespace platform
