/*
 * Shows a folder's pictures as a grid of square thumbnails and reports the path of the one
 * clicked. setFolder() lists the folder on a worker and gives the paths to the model; painting a
 * cell asks the model for its thumbnail, which queues a decode if there is none yet. The finished
 * decode goes into a cache and signals a data change, and the repaint then finds it. Listings and
 * decodes come back later than they were asked for, so each result is checked against the current
 * folder or generation before it is used.
 */
#include "platform/media/PhotoLibraryView.h"

#include "platform/core/Background.h"
#include "platform/core/ImageDecoder.h"

#include <QAbstractListModel>
#include <QCache>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QThreadPool>

#include <functional>

namespace platform {

int PhotoLibraryView::cellSide = 75;
int PhotoLibraryView::cellGap = 4;

namespace {
constexpr int kBarHeight = 64; // the status bar and the navigation bar
constexpr int kToolbarHeight = 44;
constexpr int kDecodesAtOnce = 2;
// Each thumbnail is inserted at QCache's default cost of 1, so this limit is a number of images.
constexpr int kCachedThumbnails = 240;
constexpr int kPathRole = Qt::UserRole;
const QColor kBarColour(248, 248, 248);
const QColor kPlaceholderColour(224, 224, 224);
const QColor kTint(0, 122, 255);

// The pictures of a folder, newest first: files the decoder would read.
QStringList listPictures(const QString &folder)
{
    const QStringList patterns = {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                  QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.webp")};
    QStringList paths;
    const QFileInfoList files =
        QDir(folder).entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Time | QDir::IgnoreCase);
    // The extension only preselects; each remaining file is also checked by the decoder, which
    // touches the disk and is why the listing runs on a worker.
    for (const QFileInfo &file : files)
        if (images::isDecodableFile(file.filePath()))
            paths << file.filePath();
    return paths;
}
} // namespace

// The grid's rows: one picture path each. A thumbnail is decoded when its
// cell is painted and still in view when a decoder is free; the most
// recently painted first, so a fast scroll does not queue what has passed.
class PhotoLibraryModel : public QAbstractListModel {
public:
    explicit PhotoLibraryModel(QObject *parent) : QAbstractListModel(parent), thumbnails_(kCachedThumbnails) {}

    // Set by the view, which knows the scroll position; while it is unset, each row counts as in
    // view.
    std::function<bool(int row)> inView;
    bool listing = false;
    int decoded = 0;

    void setPaths(const QStringList &paths)
    {
        beginResetModel();
        paths_ = paths;
        thumbnails_.clear();
        wanted_.clear();
        // Decodes already running cannot be called back, so the new generation makes
        // thumbnailDecoded() drop their images. running_ is not cleared with the rest, because
        // those decodes still take up decoder slots.
        ++generation_;
        decoded = 0;
        endResetModel();
    }
    const QStringList &paths() const { return paths_; }
    int running() const { return int(running_.size()); }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(paths_.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= paths_.size())
            return {};
        const QString &path = paths_[index.row()];
        if (role == kPathRole)
            return path;
        if (role != Qt::DecorationRole)
            return {};
        if (const QImage *thumb = thumbnails_.object(path))
            return *thumb;
        // data() is const in Qt's interface, but a missing thumbnail has to be queued from here,
        // as being painted is what makes a cell wanted. The empty answer makes the delegate paint
        // grey for now.
        auto *self = const_cast<PhotoLibraryModel *>(this);
        self->want(index.row());
        return {};
    }

private:
    void want(int row)
    {
        if (running_.contains(paths_[row]))
            return;
        // Asking again moves the row to the end of the list, where pump() takes its next one, so a
        // row is queued once at most.
        wanted_.removeAll(row);
        wanted_.append(row);
        pump();
    }

    // Fills the free decoder slots from the end of the list. If rows 0 to 9 are painted in order,
    // 0 and 1 start at once and row 9 follows when a slot frees. Rows out of range, already cached
    // or scrolled out of view are dropped, not put back; painting the cell again queues it anew.
    void pump()
    {
        while (running_.size() < kDecodesAtOnce && !wanted_.isEmpty()) {
            const int row = wanted_.takeLast();
            if (row >= paths_.size() || thumbnails_.contains(paths_[row]) || (inView && !inView(row)))
                continue;
            const QString path = paths_[row];
            const int generation = generation_;
            running_.insert(path);
            // Twice the cell's side, with the shorter side meant to fill it, leaves detail to
            // spare when the delegate scales the image down to cover its square.
            const QSize bound(PhotoLibraryView::cellSide * 2, PhotoLibraryView::cellSide * 2);
            // The worker gets only copies of the path and size and does not touch the model; the
            // model changes only in the second callback.
            runInBackground(
                images::decodePool(), this,
                [path, bound] { return images::decodeFile(path, bound, Qt::KeepAspectRatioByExpanding).image; },
                [this, path, generation](const QImage &image) { thumbnailDecoded(path, generation, image); });
        }
    }

    void thumbnailDecoded(const QString &path, int generation, const QImage &image)
    {
        // Comes before the generation check: a decode from a former folder must still give back
        // its slot, or the queue would stop once both were lost.
        running_.remove(path);
        if (generation == generation_) {
            ++decoded;
            // A file that can no longer be read keeps its grey cell.
            thumbnails_.insert(path, new QImage(image));
            const int row = int(paths_.indexOf(path));
            if (row >= 0)
                emit dataChanged(index(row), index(row), {Qt::DecorationRole});
        }
        // Runs for dropped results too, as this is what starts the rows still waiting.
        pump();
    }

    QStringList paths_;
    mutable QCache<QString, QImage> thumbnails_;
    QList<int> wanted_;
    QSet<QString> running_;
    int generation_ = 0;
};

namespace {
// A cell: the thumbnail filling its square, cut to it, or grey until it comes.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The gap lies to the left of and above each square, within an item that is one pitch wide
        // and high.
        const QRect cell(option.rect.topLeft() + QPoint(PhotoLibraryView::cellGap, PhotoLibraryView::cellGap),
                         QSize(PhotoLibraryView::cellSide, PhotoLibraryView::cellSide));
        const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
        if (thumb.isNull()) {
            p->fillRect(cell, kPlaceholderColour);
            return;
        }
        QSizeF size = thumb.size();
        // Scales until the shorter side fills the cell. A 200x150 thumbnail in a 75-pixel cell
        // becomes 100x75, and the clip below cuts about 12 pixels off each side.
        size.scale(cell.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF(cell.center()) - QPointF(size.width() / 2, size.height() / 2), size);
        p->save();
        p->setClipRect(cell);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, thumb);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const int pitch = PhotoLibraryView::cellSide + PhotoLibraryView::cellGap;
        return {pitch, pitch};
    }
};

QPushButton *barButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " font-size: 16px; padding: 0 10px; }"
                                         "QPushButton:pressed { color: rgba(0, 122, 255, 80); }")
                              .arg(kTint.name()));
    return button;
}
} // namespace

PhotoLibraryView::PhotoLibraryView(QWidget *parent, const QString &folder)
    : QWidget(parent), libraryFolder_(folder), model_(new PhotoLibraryModel(this)), bar_(new QWidget(this)),
      title_(new QLabel(bar_)), cancel_(barButton(QStringLiteral("取消"), bar_)), grid_(new QListView(this)),
      empty_(new QLabel(this)), toolbar_(new QWidget(this)),
      otherFolder_(barButton(QStringLiteral("其他文件夹"), toolbar_))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("platform--PhotoLibraryView { background: white; }"));
    // Child widgets do not fill their own background by default, so both bars need the flag as
    // well as the palette colour.
    for (QWidget *bar : {bar_, toolbar_}) {
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, kBarColour);
        bar->setPalette(pal);
    }
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);

    grid_->setModel(model_);
    grid_->setItemDelegate(new ThumbnailDelegate(grid_));
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolled by wheel or touch, with no desktop scroll bar taking a column.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setFocusPolicy(Qt::NoFocus);
    // visualRect() is in viewport coordinates, so the test follows the scrolling. pump() asks it
    // just before a decode starts, not when the row is queued.
    model_->inView = [this](int row) {
        // The cells in view and a row either side.
        const QRect visible = grid_->viewport()->rect().adjusted(0, -cellSide, 0, cellSide);
        return grid_->visualRect(model_->index(row)).intersects(visible);
    };
    connect(grid_, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit picked(index.data(kPathRole).toString()); });

    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setStyleSheet(QStringLiteral("color: rgb(153, 153, 153); font-size: 15px;"));
    empty_->hide();

    connect(cancel_, &QAbstractButton::clicked, this, &PhotoLibraryView::cancelled);
    connect(otherFolder_, &QAbstractButton::clicked, this, &PhotoLibraryView::chooseFolder);

    if (parent)
        setGeometry(parent->rect());
    // A hidden widget gets its resize event only when it is shown, so the first layout is done by
    // hand.
    layoutViews();
    // Comes last, since it uses the title, the model and the empty label set up above.
    setFolder(folder);
}

PhotoLibraryView::~PhotoLibraryView()
{
    // The chooser's parent is the window, not this view, so it would otherwise outlive the view.
    delete folderDialog_;
}

void PhotoLibraryView::setFolder(const QString &folder)
{
    folder_ = folder;
    title_->setText(isLibrary() ? QStringLiteral("相册") : QFileInfo(folder).fileName());
    // Takes the former folder's pictures away at once, so they cannot be clicked under the new
    // title while the listing runs.
    model_->setPaths({});
    model_->listing = true;
    empty_->hide();
    runInBackground(
        QThreadPool::globalInstance(), this, [folder] { return listPictures(folder); },
        [this, folder](const QStringList &paths) {
            // With folder A chosen and then B, A's late result ends here and `listing` stays true
            // until B's arrives.
            if (folder != folder_)
                return; // another folder was chosen meanwhile
            model_->listing = false;
            model_->setPaths(paths);
            showListing();
        });
}

void PhotoLibraryView::showListing()
{
    empty_->setText(isLibrary() ? QStringLiteral("相册中没有照片") : QStringLiteral("此文件夹中没有照片"));
    empty_->setVisible(model_->paths().isEmpty());
    grid_->setVisible(!model_->paths().isEmpty());
    // Sent after the views and the `listing` flag are up to date, so a receiver can query them
    // straight away.
    emit listed();
}

bool PhotoLibraryView::isLibrary() const
{
    // Compares cleaned paths, so a trailing slash makes no difference; it is a comparison of text,
    // and symbolic links are not resolved.
    return QDir::cleanPath(folder_) == QDir::cleanPath(libraryFolder_);
}

bool PhotoLibraryView::isListing() const
{
    return model_->listing;
}

int PhotoLibraryView::photoCount() const
{
    return int(model_->paths().size());
}

int PhotoLibraryView::thumbnailsDecoded() const
{
    // Counts from the last setPaths(), and includes files whose decode gave no image.
    return model_->decoded;
}

bool PhotoLibraryView::isDecoding() const
{
    // True also while a decode for a former folder is still finishing.
    return model_->running() > 0;
}

QRect PhotoLibraryView::cellRect(const QString &path) const
{
    const int row = int(model_->paths().indexOf(path));
    // In the coordinates of the grid's viewport, so the result changes with scrolling; an unknown
    // path gives an empty rectangle.
    return row < 0 ? QRect() : grid_->visualRect(model_->index(row));
}

void PhotoLibraryView::chooseFolder()
{
    // One chooser at a time: a second press while it is open does nothing.
    if (folderDialog_)
        return;
    // Qt's own chooser, fitted to the window; its texts come from Qt's
    // translations.
    auto *dialog = new QFileDialog(window(), QStringLiteral("选择文件夹"), folder_);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->resize(window()->size());
    connect(dialog, &QFileDialog::fileSelected, this, &PhotoLibraryView::setFolder);
    folderDialog_ = dialog;
    // open() returns at once, and the choice arrives later through fileSelected; a cancelled
    // dialog leaves the folder as it is.
    dialog->open();
}

void PhotoLibraryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void PhotoLibraryView::layoutViews()
{
    const int w = width();
    const int h = height();
    bar_->setGeometry(0, 0, w, kBarHeight);
    // The same 80 pixels are left free on both sides, which keeps the title centred and clear of
    // the 70-pixel cancel button.
    title_->setGeometry(80, 20, w - 160, kBarHeight - 20);
    cancel_->setGeometry(w - 70, 20, 70, kBarHeight - 20);
    toolbar_->setGeometry(0, h - kToolbarHeight, w, kToolbarHeight);
    otherFolder_->setGeometry(0, 0, w, kToolbarHeight);
    const QRect middle(0, kBarHeight, w, h - kBarHeight - kToolbarHeight);
    // Whole cells across, the rest shared out as margins.
    const int pitch = cellSide + cellGap;
    // One gap is set aside for the right edge, as each cell brings only its left one. At a width
    // of 375 the pitch is 79, giving 371 / 79 = 4 columns and a margin of (371 - 316) / 2 = 27.
    // The grid is then 321 wide, enough for four cells and the last gap.
    const int columns = qMax(1, (w - cellGap) / pitch);
    const int margin = (w - cellGap - columns * pitch) / 2;
    grid_->setGeometry(middle.adjusted(margin, 0, -margin, 0));
    grid_->setGridSize(QSize(pitch, pitch));
    empty_->setGeometry(middle.adjusted(20, 0, -20, 0));
}

} // namespace platform
