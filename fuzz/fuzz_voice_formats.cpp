// Feeds arbitrary bytes to the voice-note readers: the AMR/3GP decoder path,
// the 3GP unwrap and the CAF chunk walk.
#include "platform/core/Log.h"
#include "voice/AmrConversion.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString &) {}), true);
    Q_UNUSED(quiet);

    // Raw data, not a copy: the sanitizer then sees the first byte past the input.
    const auto data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    voice::wavDataFromAmr(data);
    voice::amrDataFrom3gp(data);
    voice::cafAudioDataOffset(data);
    // Behind the magic the input reaches the frame walk on every run.
    voice::wavDataFromAmr(QByteArray(voice::kAmrMagic) + data);
    return 0;
}
