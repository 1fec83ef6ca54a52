#pragma once

#include "ui/Requests.h"

#include <QString>

#include <functional>

// The read mark of a home-feed entry: a screen opened from the feed tells
// the server the entry has been read. A reply whose "success" is not true is
// sent again at once, at most kMaxResends times, then the mark is dropped
// without a message; a transport failure takes the shared failure path and
// is not repeated. Each new mark starts its own count.
class IndexReadMark {
public:
    static constexpr int kMaxResends = 2;

    // Whether the screen came from the feed (its `fromView`).
    static bool isFromIndex(const QString &fromView) { return fromView == QLatin1String("index"); }

    // Posts tag 84 with "indexMessageId"; `onSuccess` runs on a reply with
    // "success" true. `beforeEachPost` runs before the first post and each
    // resend (the sender's "请求消息已读" log line).
    void post(ui::Requests &requests, const QString &indexMessageId, std::function<void()> beforeEachPost,
              std::function<void()> onSuccess, ui::Source source = ui::Source::here());

    int resendsLeft() const { return resendsLeft_; }

private:
    void send(ui::Requests &requests, const QString &indexMessageId);

    ui::Source source_;
    std::function<void()> beforeEachPost_;
    std::function<void()> onSuccess_;
    int resendsLeft_ = 0;
};
