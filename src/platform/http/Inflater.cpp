/*
 * Unpacks compressed bytes through zlib into the caller's array under a size limit. feed() moves
 * the state from Running to Done, Damaged or TooLarge and never back, so later calls are answered
 * from the state alone. gunzip() is one feed() followed by a check that the stream really ended.
 */
#include "platform/http/Inflater.h"

#include <zlib.h>

namespace platform {

struct Inflater::Stream {
    z_stream zs{};
    bool open = false;
};

Inflater::Inflater(qsizetype limit) : stream_(std::make_unique<Stream>()), limit_(limit)
{
    // 32: accept a gzip or a zlib header
    stream_->open = inflateInit2(&stream_->zs, 15 + 32) == Z_OK;
    if (!stream_->open)
        state_ = State::Damaged;
}

Inflater::~Inflater()
{
    if (stream_->open)
        inflateEnd(&stream_->zs);
}

bool Inflater::feed(const char *data, qsizetype size, QByteArray &out)
{
    if (state_ == State::Done)
        return true;
    if (state_ != State::Running)
        return false;
    if (size <= 0)
        return true;
    started_ = true;
    z_stream &zs = stream_->zs;
    char chunk[16384];
    while (size > 0) {
        // zlib counts in uInt: feed a huge piece in slices.
        const uInt slice = uInt(std::min<qsizetype>(size, qsizetype(1) << 30));
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zs.avail_in = slice;
        do {
            zs.next_out = reinterpret_cast<Bytef *>(chunk);
            zs.avail_out = sizeof chunk;
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof chunk - zs.avail_out);
            // Z_BUF_ERROR without output is no damage: it comes when the last pass filled the
            // chunk exactly and no input is left.
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == 0)) {
                state_ = State::Damaged;
                return false;
            }
            // Checked before appending, against all that `out` already holds: with a limit of 100
            // and 90 bytes there, 11 more fail and none are added.
            if (out.size() + produced > limit_) {
                state_ = State::TooLarge;
                return false;
            }
            out.append(chunk, produced);
            if (rc == Z_STREAM_END) {
                state_ = State::Done;
                return true;
            }
            if (rc == Z_BUF_ERROR)
                break; // needs more input
        } while (zs.avail_in > 0 || zs.avail_out == 0);
        data += slice;
        size -= slice;
    }
    return true;
}

std::optional<QByteArray> gunzip(const QByteArray &data, qsizetype limit)
{
    Inflater inflater(limit);
    QByteArray out;
    // feed() also succeeds on a cut-off stream, so complete() must reject it; empty data passes
    // and gives an empty array.
    if (!inflater.feed(data.constData(), data.size(), out) || !inflater.complete())
        return std::nullopt;
    return out;
}

} // namespace platform
