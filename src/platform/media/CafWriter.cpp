#include "platform/media/CafWriter.h"

#include <QtEndian>

#include <cstring>

namespace platform {

namespace {

constexpr qint64 kFreeBytes = 16;
constexpr qint64 kDataSizeAt = 8 + 12 + 32 + 12 + kFreeBytes + 4; // the data chunk's size field

template <typename T>
void appendBigEndian(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToBigEndian<T>(value, buf);
    out.append(buf, sizeof(T));
}

void appendChunkHeader(QByteArray &out, const char *type, quint64 size)
{
    out.append(type, 4);
    appendBigEndian<quint64>(out, size);
}

} // namespace

bool CafWriter::open(const QString &path, const QAudioFormat &format, QString *error)
{
    const QAudioFormat::SampleFormat sampleFormat = format.sampleFormat();
    if (!format.isValid() || sampleFormat == QAudioFormat::Unknown) {
        if (error)
            *error = QStringLiteral("unsupported audio format");
        return false;
    }
    file_.setFileName(path);
    // Only a file made here: a name taken by a file or a link (planted to
    // have its target overwritten) fails.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = file_.errorString();
        return false;
    }
    audioBytes_ = 0;

    QByteArray head;
    head.append("caff", 4);
    appendBigEndian<quint16>(head, 1); // version
    appendBigEndian<quint16>(head, 0); // flags

    appendChunkHeader(head, "desc", 32);
    double rate = format.sampleRate();
    quint64 rateBits;
    std::memcpy(&rateBits, &rate, 8);
    appendBigEndian<quint64>(head, rateBits);
    head.append("lpcm", 4);
    quint32 flags = 2; // little-endian
    if (sampleFormat == QAudioFormat::Float)
        flags |= 1;
    appendBigEndian<quint32>(head, flags);
    appendBigEndian<quint32>(head, quint32(format.bytesPerFrame())); // bytes per packet
    appendBigEndian<quint32>(head, 1);                               // frames per packet
    appendBigEndian<quint32>(head, quint32(format.channelCount()));
    appendBigEndian<quint32>(head, quint32(format.bytesPerSample() * 8));

    // The readers expect a "free" chunk between "desc" and "data".
    appendChunkHeader(head, "free", kFreeBytes);
    head.append(QByteArray(kFreeBytes, '\0'));

    appendChunkHeader(head, "data", ~quint64(0)); // size unknown while recording
    appendBigEndian<quint32>(head, 0);            // edit count
    Q_ASSERT(head.size() == kAudioOffset);
    if (file_.write(head) != head.size()) {
        if (error)
            *error = file_.errorString();
        file_.close();
        return false;
    }
    return true;
}

bool CafWriter::append(QByteArrayView pcm)
{
    if (!file_.isOpen())
        return false;
    const qint64 written = file_.write(pcm.data(), pcm.size());
    if (written > 0)
        audioBytes_ += written;
    return written == pcm.size();
}

bool CafWriter::finish()
{
    if (!file_.isOpen())
        return false;
    QByteArray size;
    appendBigEndian<quint64>(size, quint64(audioBytes_) + 4); // edit count and audio
    const bool ok = file_.seek(kDataSizeAt) && file_.write(size) == size.size();
    file_.close();
    return ok;
}

} // namespace platform
