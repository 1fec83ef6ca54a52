#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace platform {

// Inflates a gzip (or zlib) stream piece by piece as it arrives, never
// letting the output grow past a bound: a small reply may unpack to gigabytes.
class Inflater {
public:
    enum class State { Running, Done, Damaged, TooLarge };

    explicit Inflater(qsizetype limit);
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Appends what `size` more input bytes unpack to. Bytes after the end of
    // the stream are ignored. False once the stream is damaged or too large.
    bool feed(const char *data, qsizetype size, QByteArray &out);
    // The stream is complete; an input that never began counts as empty.
    bool complete() const { return state_ == State::Done || (state_ == State::Running && !started_); }
    State state() const { return state_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    qsizetype limit_;
    State state_ = State::Running;
    bool started_ = false;
};

// Inflates a whole gzip (or zlib) stream; nothing when the data is damaged
// or unpacks to more than `limit` bytes.
std::optional<QByteArray> gunzip(const QByteArray &data, qsizetype limit);

} // namespace platform
