#include "net/NetworkModule.h"

#include "net/URLUtil.h"
#include "platform/core/Log.h"

namespace net {
namespace {

void logPost(const char *operation, const QString &url)
{
    platform::log(QStringLiteral("%1:%2").arg(QLatin1String(operation), url.isNull() ? QStringLiteral("(null)") : url));
}

// Names the transfer being reported for the length of one owner callback;
// nested callbacks (an owner posting and failing at once) restore the outer.
class Reporting {
public:
    Reporting(const platform::HttpTransfer *&slot, const platform::HttpTransfer *transfer) : slot_(slot), outer_(slot)
    {
        slot_ = transfer;
    }
    ~Reporting() { slot_ = outer_; }

private:
    const platform::HttpTransfer *&slot_;
    const platform::HttpTransfer *outer_;
};

} // namespace

int NetworkModule::timeoutMs = 5000;
int NetworkModule::deadlineMs = 30000;

QString PostRequest::result() const
{
    return postStatus == Finished ? PreparedReply::decoded(resultBody_)->text : QString();
}

void PostRequest::postDictionary(const Fields &fields, NetworkModule *receiver)
{
    platform::HttpRequest request;
    request.fields = fields;
    request.timeoutMs = NetworkModule::timeoutMs;
    request.deadlineMs = NetworkModule::deadlineMs;
    start(request, receiver);
}

void PostRequest::postDictionaryAndData(const Fields &fields, const QByteArray &data, NetworkModule *receiver)
{
    platform::HttpRequest request;
    request.fields = fields;
    request.file = data;
    request.timeoutMs = NetworkModule::timeoutMs;
    request.deadlineMs = NetworkModule::deadlineMs;
    start(request, receiver);
}

void PostRequest::postXML(const QString &xml, NetworkModule *receiver)
{
    platform::HttpRequest request;
    request.body = xml.toUtf8();
    request.contentType = "text/xml; charset=UTF-8";
    start(request, receiver); // the client's default time-out
}

void PostRequest::start(platform::HttpRequest request, NetworkModule *receiver)
{
    cancel(); // an earlier transfer on this tag runs on and reports too
    if (parsedFrom_ != url || parsedUrl_.isEmpty()) {
        parsedFrom_ = url;
        parsedUrl_ = QUrl(url);
    }
    request.url = parsedUrl_;
    request.tag = toInt(businessTag);
    // Parsed ahead only when it is done off the main thread; a small reply
    // is parsed by the owner that reads it.
    request.preparer = [](const QByteArray &body) -> std::shared_ptr<const platform::ReplyPreparation> {
        return body.size() >= platform::HttpClient::preparedOffThreadFrom ? PreparedReply::from(body)
                                                                          : PreparedReply::decoded(body);
    };
    platform::HttpTransfer *t = platform::HttpClient::instance().send(request);
    QObject::connect(t, &platform::HttpTransfer::finished, t,
                     [receiver](platform::HttpTransfer *done) { receiver->requestFinished(done); });
    QObject::connect(
        t, &platform::HttpTransfer::failed, t,
        [receiver](platform::HttpTransfer *done, const QString &error) { receiver->requestFailed(done, error); });
    request_ = t;
    postStatus = Sent;
}

NetworkModule &NetworkModule::sharedNetworkModule()
{
    // Made once (thread-safe static), never destroyed.
    static NetworkModule *module = new NetworkModule;
    return *module;
}

PostRequest &NetworkModule::prepare(Tag tag, const std::shared_ptr<NetworkModuleDelegate> &owner)
{
    PostRequest &request = queue[tag];
    request.businessTag = tag;
    request.postStatus = PostRequest::Prepared;
    request.resultBody_.clear(); // no longer the result: not held while the next one comes
    request.owner = owner;
    request.url = URLUtil::getURLByBusinessTag(tag);
    return request;
}

void NetworkModule::postBusinessReqWithParamters(const Fields &fields, Tag tag,
                                                 std::shared_ptr<NetworkModuleDelegate> owner)
{
    PostRequest &request = prepare(tag, owner);
    logPost("NetworkModule::postBusinessReqWithParamters", request.url);
    request.postDictionary(fields, this);
    if (owner)
        owner->beginPost(tag);
}

void NetworkModule::postBusinessReqWithParamtersAndFile(const Fields &fields, const QByteArray &fileData, Tag tag,
                                                        std::shared_ptr<NetworkModuleDelegate> owner)
{
    PostRequest &request = prepare(tag, owner);
    logPost("NetworkModule::postBusinessReqWithParamtersAndFile", request.url);
    request.postDictionaryAndData(fields, fileData, this);
    if (owner)
        owner->beginPost(tag);
}

void NetworkModule::postBusinessReq(const QString &xml, Tag tag, std::shared_ptr<NetworkModuleDelegate> owner)
{
    PostRequest &request = prepare(tag, owner);
    platform::log(QStringLiteral("post xml:%1").arg(xml));
    request.postXML(xml, this);
    if (owner)
        owner->beginPost(tag);
}

void NetworkModule::cancel(Tag tag)
{
    auto it = queue.find(tag);
    if (it != queue.end())
        it->second.cancel();
}

const PostRequest *NetworkModule::requestForTag(Tag tag) const
{
    auto it = queue.find(tag);
    return it == queue.end() ? nullptr : &it->second;
}

// Each transfer reports with its own reply text, to the owner of the latest
// post on its tag (an earlier overlapping post reports there too).
void NetworkModule::requestFinished(platform::HttpTransfer *transfer)
{
    PostRequest &request = queue[tagFromInt(transfer->tag())];
    auto prepared = std::dynamic_pointer_cast<const PreparedReply>(transfer->prepared());
    if (!prepared)
        prepared = PreparedReply::decoded(transfer->responseBody());
    request.resultBody_ = transfer->responseBody();
    request.postStatus = PostRequest::Finished;
    // A copy: the owner may post on this tag again from inside the callback.
    if (std::shared_ptr<NetworkModuleDelegate> owner = request.owner) {
        const Reporting reporting(reporting_, transfer);
        const PreparedReply::Handing handing(prepared.get());
        // The result, decoded once already.
        owner->endPost(prepared->text, request.businessTag);
    }
}

void NetworkModule::requestFailed(platform::HttpTransfer *transfer, const QString &error)
{
    PostRequest &request = queue[tagFromInt(transfer->tag())];
    if (std::shared_ptr<NetworkModuleDelegate> owner = request.owner) {
        const Reporting reporting(reporting_, transfer);
        owner->errorPost(error, request.businessTag);
    }
}

} // namespace net
