#pragma once

#include <QAudioFormat>
#include <QFile>
#include <QString>

namespace platform {

// Writes linear PCM as a CAF file: the file header, then the chunks "desc",
// "free" and "data" (its edit count, then the audio), the shape the voice
// formats read. The data size stays "unknown" until finish() writes it, so
// a file cut off mid-recording still reads to its end.
class CafWriter {
public:
    // Little-endian integer PCM (8, 16 or 32 bits) or 32-bit float, into a
    // new file: false when the path exists, whatever it is.
    bool open(const QString &path, const QAudioFormat &format, QString *error = nullptr);
    bool append(QByteArrayView pcm);
    // Writes the final data size and closes the file.
    bool finish();
    bool isOpen() const { return file_.isOpen(); }
    qint64 audioBytes() const { return audioBytes_; }

    static constexpr int kAudioOffset = 8 + 12 + 32 + 12 + 16 + 12 + 4; // where the audio starts

private:
    QFile file_;
    qint64 audioBytes_ = 0;
};

} // namespace platform
