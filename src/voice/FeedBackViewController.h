#pragma once

#include "net/Reply.h"
#include "platform/http/Download.h"
#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"
#include "voice/FeedBackRows.h"
#include "voice/RecordAudio.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class TextField;
namespace platform {
class ImageBarButton;
}

// The conversation about one repair order: text and voice messages, the
// newest at the bottom, older pages loaded from a row at the top. Sends text
// messages, records a voice note while the talk button is held and uploads
// it as AMR, and plays a voice note when its icon is tapped.
class FeedBackViewController : public platform::ViewController, public platform::TableViewDataSource {
    Q_OBJECT
public:
    FeedBackViewController();
    ~FeedBackViewController() override;

    // Set by the opener before the view loads.
    QString repairFormId;
    // The order detail that opened the thread, held weakly; nothing reads it.
    std::weak_ptr<platform::ViewController> repairDetailViewController;

    platform::TableView *tableView = nullptr;
    QWidget *inputView = nullptr;
    platform::ImageBarButton *voiceButton = nullptr;
    TextField *inputTextField = nullptr;
    platform::ImageBarButton *submitButton = nullptr;
    platform::ImageBarButton *sayButton = nullptr;
    QWidget *voiceImageView = nullptr;
    QLabel *subVoiceImageView = nullptr;

    const FeedBackRows::Thread &thread() const { return thread_; }
    bool isVoiceMode() const { return voiceMode_; }
    // What the recorder and player are doing; for tests.
    voice::RecordAudio *recordAudio() const { return recordAudio_.get(); }
    // The content of voice notes sent from this screen (names no file).
    QString recordedFile() const;

    // The time from touch down to release; tests replace the clock.
    static std::function<qint64()> clockMs;
    // The level timer's period.
    static constexpr int kLevelIntervalMs = 50;

    void requestSaveFeedBack();
    void requestVoiceUpload(const QByteArray &amr, const QString &second);
    void recivedSaveFeedBack(const net::Reply &reply);
    void recivedVoiceUpload(const net::Reply &reply, const QByteArray &amr);

    // Tables.
    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;

public slots:
    void voiceButtonClick();
    void submitButtonClick();
    void playVoice(int index);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void touchDown();
    void touchUpInside();
    // A release outside the button or a cancelled touch: nothing is sent.
    void touchAbandoned();
    void endTouch();
    void recordingFailed(voice::RecordAudio::RecordFailure why);
    void updateLevel();
    void editingBegan();
    void editingEnded();
    void reloadAndScroll(int row, bool animated);
    void play(const QByteArray &amr);

    ui::Requests requests_{this};
    ui::PagedTable paged_;
    FeedBackRows::Thread thread_{paged_.list};
    int scrollRow_ = -1; // the row a page brings to the bottom
    bool subing_ = false;
    bool voiceMode_ = false;
    bool holding_ = false;
    std::unique_ptr<voice::RecordAudio> recordAudio_;
    // The audio of the last recording made here.
    QByteArray curAudio_;
    // Each voice note sent from here keeps its own audio, by its record's "localAudio".
    QList<QByteArray> sentAudio_;
    QTimer timer_;
    qint64 touchDownMs_ = 0;
    int uploads_ = 0;
    platform::Download voiceDownload_; // the note being fetched for playing
};
