/*
 * Posts a read mark and, from its own reply handler, posts it again while the server refuses it
 * and resends are left. The callbacks and the source are stored first because each resend uses
 * them again.
 */
#include "repair/IndexReadMark.h"

void IndexReadMark::post(ui::Requests &requests, const QString &indexMessageId, std::function<void()> beforeEachPost,
                         std::function<void()> onSuccess, ui::Source source)
{
    source_ = source;
    beforeEachPost_ = std::move(beforeEachPost);
    onSuccess_ = std::move(onSuccess);
    // With kMaxResends at 2, one mark makes at most three posts.
    resendsLeft_ = kMaxResends;
    send(requests, indexMessageId);
}

void IndexReadMark::send(ui::Requests &requests, const QString &indexMessageId)
{
    if (beforeEachPost_)
        beforeEachPost_();
    // The sender owns both this mark and its requests, so the handler never
    // outlives them.
    requests.post(
        net::Tag::IndexRead, {{QStringLiteral("indexMessageId"), indexMessageId}},
        [this, &requests, indexMessageId](const net::Reply &reply) {
            if (reply.success()) {
                if (onSuccess_)
                    onSuccess_();
                return;
            }
            // Out of resends, the mark ends here without calling onSuccess_.
            if (resendsLeft_ <= 0)
                return;
            --resendsLeft_;
            send(requests, indexMessageId);
        },
        {}, source_);
}
