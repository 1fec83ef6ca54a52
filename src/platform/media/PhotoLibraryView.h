#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QListView;

namespace platform {

class PhotoLibraryModel;

// The photo library as the phone shows it, over the whole window: the
// pictures of a folder as a grid of thumbnails, newest first, under a bar
// with the folder's title and a cancel button, and a button to look in
// another folder. The folder is listed and the thumbnails are decoded on
// worker threads, small, and only for the cells in view, so a folder of any
// size opens at once.
class PhotoLibraryView : public QWidget {
    Q_OBJECT
public:
    PhotoLibraryView(QWidget *parent, const QString &folder);
    ~PhotoLibraryView() override;

    // Shows another folder's pictures.
    void setFolder(const QString &folder);
    QString folder() const { return folder_; }
    // Whether the folder's pictures are still being listed.
    bool isListing() const;
    int photoCount() const;
    // A picture's cell in the grid's viewport; empty when it is not listed.
    QRect cellRect(const QString &path) const;
    // Thumbnails decoded since the folder was shown.
    int thumbnailsDecoded() const;
    bool isDecoding() const;

    QListView *gridView() const { return grid_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *emptyLabel() const { return empty_; }
    QAbstractButton *cancelButton() const { return cancel_; }
    QAbstractButton *otherFolderButton() const { return otherFolder_; }
    // The folder chooser while it is open; null otherwise.
    QFileDialog *folderDialog() const { return folderDialog_; }

    static int cellSide; // 75 points
    static int cellGap;  // 4 points

signals:
    void picked(const QString &path);
    void cancelled();
    // The folder has been listed (shown in the grid or as empty).
    void listed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isLibrary() const;
    void chooseFolder();
    void showListing();
    void layoutViews();

    QString folder_;
    QString libraryFolder_;
    PhotoLibraryModel *model_;
    QWidget *bar_;
    QLabel *title_;
    QAbstractButton *cancel_;
    QListView *grid_;
    QLabel *empty_;
    QWidget *toolbar_;
    QAbstractButton *otherFolder_;
    QPointer<QFileDialog> folderDialog_;
};

} // namespace platform
