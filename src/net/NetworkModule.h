#pragma once

#include "net/Endpoints.h"
#include "net/PreparedReply.h"
#include "platform/http/HttpClient.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

namespace net {

// Text form fields in the order they are sent.
using Fields = platform::FormFields;

// What a screen that talks to the server answers. Every callback carries the
// business tag of the post; end and error come later, on the main thread.
class NetworkModuleDelegate {
public:
    virtual ~NetworkModuleDelegate() = default;
    // The request has been handed to the HTTP client (before the post returns).
    virtual void beginPost(Tag tag) = 0;
    // An HTTP exchange completed, whatever its status; `text` is the reply
    // body as UTF-8, a null QString when the body is not valid UTF-8.
    virtual void endPost(const QString &text, Tag tag) = 0;
    // No exchange: no connection, time-out, bad URL, too many redirects.
    virtual void errorPost(const QString &error, Tag tag) = 0;
};

class NetworkModule;

// The one request kept per business tag, reused by every post on that tag.
class PostRequest {
public:
    enum Status { Prepared = 0, Sent = 1, Finished = 2 };

    int postStatus = Prepared;
    QString url; // null for a tag outside the table
    Tag businessTag = Tag::Login;
    // Held until the next post on this tag names another owner, so a screen
    // that has left still hears the end of its last request.
    std::shared_ptr<NetworkModuleDelegate> owner;

    // The reply text, only while postStatus is Finished; null otherwise.
    QString result() const;

    // The transfer of the latest post; null once it has ended or was forgotten.
    platform::HttpTransfer *transfer() const { return request_; }

    void postDictionary(const Fields &fields, NetworkModule *receiver);
    void postDictionaryAndData(const Fields &fields, const QByteArray &data, NetworkModule *receiver);
    void postXML(const QString &xml, NetworkModule *receiver);
    // Forgets the held transfer without stopping it: it still reports.
    void cancel() { request_ = nullptr; }

private:
    friend class NetworkModule;
    void start(platform::HttpRequest request, NetworkModule *receiver);

    QPointer<platform::HttpTransfer> request_;
    // The body of the last completed transfer: as received, half the size of
    // its text, which is made again when it is read.
    QByteArray resultBody_;
    QString parsedFrom_; // `url` as parsed into parsedUrl_: a tag's URL rarely changes
    QUrl parsedUrl_;
};

// The request module: one instance for the whole run, one PostRequest per
// business tag. All of it runs on the main thread.
class NetworkModule {
public:
    static NetworkModule &sharedNetworkModule();
    NetworkModule(const NetworkModule &) = delete;
    NetworkModule &operator=(const NetworkModule &) = delete;

    // A form POST of the fields to the tag's endpoint; no fields make it a
    // GET without body. A null owner sends the request and calls nobody.
    void postBusinessReqWithParamters(const Fields &fields, Tag tag, std::shared_ptr<NetworkModuleDelegate> owner);
    // The same as multipart with the one file part "file" (tags 9 and 78).
    void postBusinessReqWithParamtersAndFile(const Fields &fields, const QByteArray &fileData, Tag tag,
                                             std::shared_ptr<NetworkModuleDelegate> owner);
    // The text as a "text/xml; charset=UTF-8" body, with the HTTP client's
    // default time-out instead of the form time-out.
    void postBusinessReq(const QString &xml, Tag tag, std::shared_ptr<NetworkModuleDelegate> owner);
    // Forgets the tag's transfer; it runs on and still reports.
    void cancel(Tag tag);

    // The request kept for the tag; null before the first post on it.
    const PostRequest *requestForTag(Tag tag) const;

    // During an owner's endPost or errorPost: the transfer being reported.
    // Tells overlapping posts on one tag apart; null outside those calls.
    const platform::HttpTransfer *reportingTransfer() const { return reporting_; }
    // The prepared reply whose text is being handed to an owner's endPost;
    // null outside that call. Reply reads it instead of parsing again.
    const PreparedReply *reportingReply() const { return PreparedReply::beingHanded(); }

    // Inactivity time-out of the form posts (5 s); tests shorten it.
    static int timeoutMs;
    // Bound on a whole form post, redirects included (30 s), so a server that
    // sends a byte now and then cannot keep an overlay up for ever.
    static int deadlineMs;

private:
    friend class PostRequest;
    NetworkModule() = default;
    PostRequest &prepare(Tag tag, const std::shared_ptr<NetworkModuleDelegate> &owner);
    void requestFinished(platform::HttpTransfer *transfer);
    void requestFailed(platform::HttpTransfer *transfer, const QString &error);

    std::map<Tag, PostRequest> queue;
    const platform::HttpTransfer *reporting_ = nullptr;
};

} // namespace net
