/*
 * Runs a message thread by sending three sources of records into one Thread: pages from the
 * server, texts typed here and voice notes recorded here. A page passes through paged_, whose
 * takePage callback stores the row that showPage then scrolls to. A text or a voice note is
 * appended locally once its upload is answered with success, so the thread is not fetched again.
 * Holding the talk button runs touchDown(), then either touchUpInside(), which encodes and
 * uploads, or touchAbandoned(), which discards; holding_ tells whether such a hold is open.
 * Playing takes audio from memory for notes sent here and downloads the others. viewDidLoad() has
 * to run first, as it creates the widgets and the recorder the other methods use.
 */
#include "voice/FeedBackViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/media/AudioSession.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/TextField.h"
#include "voice/AmrConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>

using namespace platform;

namespace {

constexpr int kBarHeight = 50;
constexpr int kKeyboardHeight = 216;
constexpr int kTallTable = 350;

// The key of a sent voice note's record that names its own audio.
const QString kLocalAudio = QStringLiteral("localAudio");

// Started on first use, so its absolute value means nothing; only the difference of two readings
// does. Being an elapsed timer and not the time of day, it suits measuring how long the talk
// button is held.
QElapsedTimer &steadyClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

// Only older pages, asked for by the top row coming into view.
ui::PagedTable::Endpoint threadList()
{
    ui::PagedTable::Endpoint list(net::Tag::FeedbackPage, net::Tag::FeedbackPage, QStringLiteral("请求反馈列表"),
                                  QString(), QStringLiteral("获取数据失败"));
    list.loadsOnTap = false;
    list.coversFirstPage = false;
    return list;
}

} // namespace

std::function<qint64()> FeedBackViewController::clockMs = [] { return steadyClock().elapsed(); };

// The members depend on their order in the class: requests_ is built first, paged_ takes it, and
// thread_ is bound to paged_.list. Moving one of these declarations would hand over a member that
// is not built yet.
FeedBackViewController::FeedBackViewController() : paged_(requests_, threadList())
{
    // Reads repairFormId when the fields are asked for, not now, so the opener can set it after
    // construction.
    paged_.fields = [this](ui::PagedTable::Load) {
        return paged_.withPaging({{QStringLiteral("repairFormId"), repairFormId}});
    };
    // Older pages go in front; a page ends with its last row at the bottom.
    paged_.takePage = [this](const QJsonArray &page) { scrollRow_ = thread_.takePage(page); };
    // scrollRow_ carries the row from takePage to here. It starts at -1, with which
    // reloadAndScroll() reloads and does not scroll.
    paged_.showPage = [this] { reloadAndScroll(scrollRow_, false); };
    paged_.loadMoreLooks = FeedBackRows::moreLooks();
    timer_.setInterval(kLevelIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &FeedBackViewController::updateLevel);
}

FeedBackViewController::~FeedBackViewController()
{
    timer_.stop();
}

QString FeedBackViewController::recordedFile() const
{
    return QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(QStringLiteral("RecordedFile"))).toString();
}

void FeedBackViewController::viewDidLoad()
{
    thread_.paging.start = QStringLiteral("0");
    thread_.paging.limit = QStringLiteral("10");

    QWidget *v = view();
    // Pushed, yet on the tab roots' background.
    chrome::dress(*this, QStringLiteral("反  馈"), chrome::kTabRootBackground);
    chrome::addBackButton(*this);

    // The input bar is placed at y = tableHeight with height kBarHeight, so the two exactly fill
    // the space below the title bar.
    const int tableHeight = looks::heightBelowBar() - kBarHeight;
    ui::PagedTable::TableSetup setup;
    setup.parent = v;
    setup.frame = QRect(0, 0, looks::kScreenWidth, tableHeight);
    setup.rows = this;
    setup.tableTag = 0;
    setup.controlTag = 0; // no pull: the thread has no refresh
    tableView = paged_.makeTable(setup);
    // Text rows are as tall as their texts: a long thread measures only the
    // rows that show.
    tableView->setEstimatedRowHeight(FeedBackRows::kVoiceRowHeight);

    inputView = new QWidget(v);
    inputView->setObjectName(QStringLiteral("inputView"));
    inputView->setGeometry(0, tableHeight, looks::kScreenWidth, kBarHeight);
    setPatternBackground(inputView, Images::skin(QStringLiteral("%@_hf_bg")));

    voiceButton = new ImageBarButton(QStringLiteral("btn_sy"), QString(), inputView);
    voiceButton->setGeometry(10, 8, 34, 34);
    connect(voiceButton, &QAbstractButton::clicked, this, &FeedBackViewController::voiceButtonClick);

    inputTextField = new TextField(looks::frame(51, 8.5, 202, 33), inputView);
    inputTextField->setBackgroundImage(looks::inputBackground(inputTextField->size()));
    inputTextField->setPlaceholderText(QStringLiteral("请填写反馈内容～"));
    inputTextField->setFont(looks::systemFont(12));
    looks::setTextColour(inputTextField, looks::darkText());
    connect(inputTextField, &TextField::beginEditing, this, [this] { editingBegan(); });
    // In voice mode the talk button covers the place of both the field and the submit button, so a
    // text change must leave the submit button alone.
    connect(inputTextField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!voiceMode_)
            submitButton->setVisible(!text.isEmpty());
    });
    // Losing focus is caught in eventFilter(), which then calls editingEnded().
    inputTextField->installEventFilter(this);

    submitButton = new ImageBarButton(QStringLiteral("btn_hf"), QString(), inputView);
    submitButton->setGeometry(looks::frame(263, 8.5, 47, 33));
    submitButton->hide();
    connect(submitButton, &QAbstractButton::clicked, this, &FeedBackViewController::submitButtonClick);

    sayButton = new ImageBarButton(QStringLiteral("btn_azyh"), QString(), inputView);
    sayButton->setGeometry(looks::frame(51, 8.5, 259, 33));
    sayButton->hide();
    // A click signal would not be enough: recording needs the press itself, a release outside the
    // button and the button being hidden.
    sayButton->installEventFilter(this);

    voiceImageView = new QWidget(v);
    voiceImageView->setObjectName(QStringLiteral("voiceImageView"));
    voiceImageView->setGeometry(93, 150, 134, 134);
    auto *shade = new QWidget(voiceImageView);
    shade->setGeometry(0, 0, 134, 134);
    setBackgroundColor(shade, QColor(0, 0, 0, 25));
    subVoiceImageView = looks::imageLabel(voiceImageView, QRect(0, 0, 134, 134), FeedBackRows::levelImageName(0));
    voiceImageView->hide();

    paged_.requestFirstPage();

    AudioSession &session = AudioSession::shared();
    session.setCategory(AudioSession::Category::PlayAndRecord);
    session.setActive(true);
    // touchDown(), updateLevel() and playVoice() use recordAudio_ without a null check, so they
    // may run only after this point.
    recordAudio_ = std::make_unique<voice::RecordAudio>();
    connect(recordAudio_.get(), &voice::RecordAudio::recordingFailed, this, &FeedBackViewController::recordingFailed);
    connect(recordAudio_.get(), &voice::RecordAudio::noteTooLong, this,
            [this] { Toast::show(view(), QStringLiteral("语音太长，无法播放")); });
}

// Leaving the screen in mid-hold drops the recording, since the release that would end it may not
// arrive here.
void FeedBackViewController::viewWillDisappear(bool)
{
    if (holding_)
        touchAbandoned();
}

// ---- requests and replies

void FeedBackViewController::requestSaveFeedBack()
{
    net::logStep(__func__, __LINE__, QStringLiteral("提交反馈"));
    // Content and user are taken once and captured by the reply handler, so the row added later
    // shows what was sent.
    const QString content = inputTextField->text();
    const QString userId = ui::signedInUserId();
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kLoadingText);
    // Each way the request ends must clear subing_, here or in recivedSaveFeedBack(); otherwise
    // submitButtonClick() would return early from then on.
    options.onFailure = [this] { subing_ = false; };
    requests_.post(
        net::Tag::SaveFeedback,
        {{QStringLiteral("repairFormId"), repairFormId},
         {QStringLiteral("content"), content},
         {QStringLiteral("userId"), userId}},
        [this, content, userId](const net::Reply &reply) {
            recivedSaveFeedBack(reply);
            if (!reply.success())
                return;
            // Type "1" marks a text, where recivedVoiceUpload() writes "2" for a voice note. The
            // time is this device's, as the record is made here and not read back from the server.
            thread_.append(QJsonObject{{QStringLiteral("repairFormId"), repairFormId},
                                       {QStringLiteral("content"), content},
                                       {QStringLiteral("userId"), userId},
                                       {QStringLiteral("type"), QStringLiteral("1")},
                                       {QStringLiteral("creatTime"),
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
            reloadAndScroll(thread_.lastRow(), false);
            inputTextField->clear();
        },
        options);
}

void FeedBackViewController::recivedSaveFeedBack(const net::Reply &reply)
{
    subing_ = false;
    Toast::show(view(), reply.success() ? QStringLiteral("提交成功") : QStringLiteral("提交失败"));
}

void FeedBackViewController::requestVoiceUpload(const QByteArray &amr, const QString &second)
{
    net::logStep(__func__, __LINE__, QStringLiteral("上传语音"));
    const QString userId = ui::signedInUserId();
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kLoadingText);
    // Each note on its own: a second note sent before the first is answered
    // does not drop the first one's reply.
    options.purpose = QStringLiteral("voice%1").arg(++uploads_);
    // The handler keeps its own copy of the audio. curAudio_ would not do, as the next touchDown()
    // clears it while this upload may still be waiting.
    requests_.postFile(
        net::Tag::UploadVoice,
        {{QStringLiteral("repairFormId"), repairFormId},
         {QStringLiteral("userId"), userId},
         {QStringLiteral("second"), second}},
        amr, [this, amr](const net::Reply &reply) { recivedVoiceUpload(reply, amr); }, options);
}

void FeedBackViewController::recivedVoiceUpload(const net::Reply &reply, const QByteArray &amr)
{
    if (!reply.success()) {
        subing_ = false;
        Toast::show(view(), QStringLiteral("提交失败"));
        return;
    }
    const QString userId = ui::signedInUserId();
    // localAudio is the size of sentAudio_ before the audio is added, thus the index it is about
    // to get: 0 for the first note, 1 for the second. Nothing may be removed from or inserted into
    // sentAudio_, or older records would play another note. If a later note is answered first it
    // takes the lower number, still with its own audio.
    thread_.append(QJsonObject{{QStringLiteral("repairFormId"), repairFormId},
                               {QStringLiteral("content"), recordedFile()},
                               {QStringLiteral("userId"), userId},
                               {QStringLiteral("type"), QStringLiteral("2")},
                               {kLocalAudio, int(sentAudio_.size())}});
    sentAudio_ << amr;
    reloadAndScroll(thread_.lastRow(), false);
}

// A row outside the table, such as -1, means reload without scrolling. The lambda borrows row and
// animated by reference, so it must run before this function returns.
void FeedBackViewController::reloadAndScroll(int row, bool animated)
{
    // The load-more row asks for a page only when it is really in view.
    paged_.reloadThen([&] {
        if (row >= 0 && row < thread_.rowCount())
            tableView->scrollToRow(row, TableView::ScrollPosition::Bottom, animated);
    });
}

// ---- table

int FeedBackViewController::numberOfRows(TableView *)
{
    return thread_.rowCount();
}

int FeedBackViewController::heightForRow(TableView *, int row)
{
    return FeedBackRows::rowHeight(thread_, row);
}

TableViewCell *FeedBackViewController::cellForRow(TableView *table, int row)
{
    if (thread_.isMoreRow(row))
        return paged_.loadMoreCell(table);
    // Table rows and record indexes are different counts, because the load-more row is a row
    // without a record. The tap handler gets the record index, which is what playVoice() expects.
    const int index = thread_.recordIndex(row);
    const QJsonObject record = thread_.records().at(index).toObject();
    const QString userId = ui::signedInUserId();
    return FeedBackRows::messageRow(table, record, index, FeedBackRows::isOwn(record, userId), thread_.hasMore(),
                                    [this](int i) { playVoice(i); });
}

// ---- text and voice mode, sending text

void FeedBackViewController::voiceButtonClick()
{
    voiceMode_ = !voiceMode_;
    // Hiding the talk button while it is held sends it a Hide event, and eventFilter() then
    // abandons the recording.
    sayButton->setVisible(voiceMode_);
    inputTextField->setVisible(!voiceMode_);
    submitButton->setVisible(!voiceMode_);
    voiceButton->setImage(voiceMode_ ? QStringLiteral("btn_jp") : QStringLiteral("btn_sy"));
    // Losing focus lets editingEnded() bring the table and the input bar back down.
    if (voiceMode_)
        inputTextField->clearFocus();
}

void FeedBackViewController::submitButtonClick()
{
    // One text at a time: a second tap before the answer would send the same message twice.
    if (subing_)
        return;
    inputTextField->clearFocus();
    if (inputTextField->text().isEmpty()) {
        Toast::show(view(), QStringLiteral("请填写反馈内容后提交"));
        return;
    }
    // Set before the request is made, so that a failure reported at once still ends with the flag
    // cleared.
    subing_ = true;
    requestSaveFeedBack();
}

void FeedBackViewController::editingBegan()
{
    // The table's height doubles as the record of whether the layout is raised. A resting height
    // of 400 shrinks to 184, a second call then returns here, and editingEnded() restores 400. The
    // pair balances for resting heights from 351 to 565: at 350 or less nothing shrinks, and 566
    // would shrink to 350, which editingEnded() leaves alone.
    if (tableView->height() <= kTallTable)
        return;
    tableView->resize(tableView->width(), tableView->height() - kKeyboardHeight);
    inputView->move(inputView->x(), inputView->y() - kKeyboardHeight);
    if (thread_.count() > 0)
        tableView->scrollToRow(thread_.lastRow(), TableView::ScrollPosition::Bottom, true);
}

void FeedBackViewController::editingEnded()
{
    // Focus can be lost more than once for one edit; a table already back at its full height is
    // not grown again.
    if (tableView->height() >= kTallTable)
        return;
    tableView->resize(tableView->width(), tableView->height() + kKeyboardHeight);
    inputView->move(inputView->x(), inputView->y() + kKeyboardHeight);
    if (thread_.count() > 0)
        tableView->scrollToRow(thread_.lastRow(), TableView::ScrollPosition::Bottom, true);
}

// Only observes: each event still goes on to the base class, so the field and the button keep
// their normal behaviour.
bool FeedBackViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == inputTextField && event->type() == QEvent::FocusOut) {
        editingEnded();
    } else if (watched == sayButton) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                touchDown();
            break;
        case QEvent::MouseButtonRelease:
            // A hold may already have ended through a recording failure or a Hide event. The late
            // release then finds holding_ false and does nothing.
            if (holding_ && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                // The button keeps receiving the mouse after a press, so a release elsewhere
                // arrives here too, in the button's own coordinates. Sliding off before letting go
                // is how the user cancels.
                if (sayButton->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                    touchUpInside();
                else
                    touchAbandoned();
            }
            break;
        case QEvent::Hide:
            if (holding_)
                touchAbandoned();
            break;
        default: break;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// ---- recording

void FeedBackViewController::touchDown()
{
    // Must come before startRecord(), which can emit recordingFailed() while it is still running.
    // The handler ends the hold only if holding_ is set; the level image and the timer are started
    // earlier for the same reason, so that it can undo them.
    holding_ = true;
    subVoiceImageView->setPixmap(Images::named(FeedBackRows::levelImageName(0)));
    subVoiceImageView->setProperty("imageName", FeedBackRows::levelImageName(0));
    voiceImageView->show();
    voiceImageView->raise();
    timer_.start();
    // Playback is stopped first, so that the note is not recorded over another one sounding.
    recordAudio_->stopPlay();
    recordAudio_->startRecord();
    curAudio_.clear();
    // Read after the recorder has started, so its start-up time does not count towards the note's
    // length.
    touchDownMs_ = clockMs();
}

void FeedBackViewController::updateLevel()
{
    // getVoice() gives a linear amplitude, not decibels: a peak of -20 dB arrives as 0.1.
    const QString name = FeedBackRows::levelImageName(recordAudio_->getVoice());
    // The timer ticks every 50 ms, so the picture is loaded again only when its name changes. The
    // imageName property remembers the one shown, and code that sets the pixmap has to set it as
    // well.
    if (subVoiceImageView->property("imageName").toString() == name)
        return;
    subVoiceImageView->setPixmap(Images::named(name));
    subVoiceImageView->setProperty("imageName", name);
}

void FeedBackViewController::endTouch()
{
    // Cleared for both outcomes, so that no later event ends the same hold again.
    holding_ = false;
    voiceImageView->hide();
    timer_.stop();
}

void FeedBackViewController::touchUpInside()
{
    endTouch();
    // Taken before the recorder is stopped and the file is read, so neither adds to the length.
    // Readings of 1000 and 3480 give 2.48, passed on below as "2.480000".
    const double seconds = double(clockMs() - touchDownMs_) / 1000.0;
    // With no recorder running the path is empty; the file data then stays empty and goes through
    // the same size check below.
    const QString path = recordAudio_->stopRecord().toLocalFile();
    QByteArray file;
    if (!path.isEmpty()) {
        QFile recorded(path);
        if (recorded.open(QIODevice::ReadOnly))
            file = recorded.readAll();
        QFile::remove(path); // read once, then gone
    }
    // The 1 and 16 match the single channel and 16 bits set in RecordAudio::recordSettings(); a
    // change there has to be made here too.
    curAudio_ = voice::amrDataFromCaf(file, 1, 16);
    // No frame: nothing was heard, nothing goes to the server.
    if (curAudio_.size() <= qsizetype(sizeof voice::kAmrMagic - 1))
        return;
    requestVoiceUpload(curAudio_, FeedBackRows::notRounding(QString::number(seconds, 'f', 6), 0));
}

void FeedBackViewController::touchAbandoned()
{
    endTouch();
    // Stopping hands the file over to the caller, so it has to be deleted here, unread.
    const QString path = recordAudio_->stopRecord().toLocalFile();
    if (!path.isEmpty())
        QFile::remove(path);
}

void FeedBackViewController::recordingFailed(voice::RecordAudio::RecordFailure why)
{
    // Held on, the button would show a level and then send nothing.
    if (holding_)
        touchAbandoned();
    Toast::show(view(),
                why == voice::RecordAudio::RecordFailure::NoInput ? QStringLiteral("无法录音，请检查麦克风")
                                                                  : QStringLiteral("无法保存录音"));
}

// ---- playing

void FeedBackViewController::playVoice(int index)
{
    if (index < 0 || index >= thread_.count())
        return;
    // A note is playing or being readied: the tap only stops it.
    if (recordAudio_->isPlaying() || recordAudio_->isDecoding()) {
        play({});
        return;
    }
    const QJsonObject record = thread_.records().at(index).toObject();
    const QString content = JsonReader::text(record.value(QLatin1String("content")));
    if (content == recordedFile()) {
        const int own = record.value(kLocalAudio).toInt(-1);
        // A missing number reads as -1. With two notes sent, 0 and 1 find their own audio, and
        // anything else falls back to the last recording.
        play(own >= 0 && own < sentAudio_.size() ? sentAudio_.at(own) : curAudio_);
        return;
    }
    // One download at a time: taps on notes to be fetched are ignored until it ends.
    if (voiceDownload_.isRunning())
        return;
    const QUrl url(content);
    const QString scheme = url.scheme().toLower();
    // Only a full web address is fetched; a relative path or a local file address ends in the
    // branch below.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        play({}); // nothing to fetch: as a download that gave no data
        return;
    }
    // A failed download plays as a note without data.
    voiceDownload_ = Download::get(url, [this](const DownloadResult &result) { play(result.bytes); });
}

void FeedBackViewController::play(const QByteArray &amr)
{
    // Returns before anything is heard, since decoding runs on a worker thread. Empty data is
    // accepted and takes the same route.
    recordAudio_->play(amr);
}
