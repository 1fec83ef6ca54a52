// Feeds arbitrary bytes down the reply path: inflating (whole and in
// pieces), the reply envelope with the text, integer and boolean readers, and
// the repair-order record readers. Beside not crashing it checks that a
// stream inflates the same in pieces as whole, never past its bound, and that
// a reply prepared ahead reads the same as one parsed on the spot.
#include "net/PreparedReply.h"
#include "net/Reply.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/http/Inflater.h"
#include "repair/RepairFormRecord.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype kLimit = 1 << 20;

const QStringList kOrderKeys{"repairFormId",  "formType",  "status",       "itemPname",     "itemName",
                             "roomName",      "repairNum", "startTime",    "acceptTime",    "endTime",
                             "repairmanName", "userName",  "pictureCount", "feedbackCount", "detail"};

void readValue(const QJsonValue &value)
{
    platform::JsonReader::text(value);
    platform::JsonReader::integer(value);
    platform::JsonReader::boolean(value);
}

void readOrder(const RepairFormRecord &record)
{
    for (const QString &key : kOrderKeys) {
        RepairForm::text(record, key);
        RepairForm::count(record, key);
    }
    for (auto it = record.begin(); it != record.end(); ++it)
        readValue(it.value());
    RepairForm::title(record);
    const QString status = RepairForm::text(record, QStringLiteral("status"));
    for (const QString &group : {RepairForm::kNotAccepted, RepairForm::kInProgress, RepairForm::kFinished}) {
        RepairForm::listLabelImage(group, status);
        RepairForm::groupForStatus(status, group);
    }
    RepairForm::labelImage(status);
    RepairForm::awaitsAcceptance(status);
    RepairForm::kindTitle(RepairForm::text(record, QStringLiteral("formType")));
}

void readReply(const QByteArray &body)
{
    const std::shared_ptr<const net::PreparedReply> prepared = net::PreparedReply::from(body);
    const net::Reply reply(prepared->text);
    reply.success();
    reply.message();
    reply.hasData();
    readValue(reply.data());
    for (const QJsonValue &order : reply.dataList())
        readOrder(order.toObject());
    readOrder(reply.dataObject());

    const net::PreparedReply::Handing handing(prepared.get());
    if (net::Reply(prepared->text).object() != reply.object())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString &) {}), true);
    Q_UNUSED(quiet);

    // Raw data, not a copy: the sanitizer then sees the first byte past the input.
    const auto data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));

    if (size > 0) {
        // The first byte sets the size of the pieces the rest arrives in.
        const qsizetype step = 1 + bytes[0];
        const QByteArray stream = data.mid(1);
        platform::Inflater inflater(kLimit);
        QByteArray pieces;
        bool ok = true;
        for (qsizetype at = 0; ok && at < stream.size(); at += step)
            ok = inflater.feed(stream.constData() + at, std::min(step, stream.size() - at), pieces);
        if (pieces.size() > kLimit)
            __builtin_trap();
        const std::optional<QByteArray> whole = platform::gunzip(stream, kLimit);
        if (whole.has_value() != (ok && inflater.complete()) || (whole && *whole != pieces))
            __builtin_trap();
        if (whole)
            readReply(*whole);
    }
    readReply(data);
    return 0;
}
