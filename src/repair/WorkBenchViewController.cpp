/*
 * Shows three 320-wide pages in one paging scroll view and fills them from the server: repair
 * figures, a materials list with search and sorting, and a list of repairmen. viewDidLoad builds
 * the pages before it sends the first requests, because the replies land in those views. This
 * screen is data source and delegate for both tables and finds the PagedTable to pass a callback
 * to by the view's tag. A search or sort tap changes query_ and reloads; the outcome decides
 * whether shownQuery_ moves forward or query_ goes back.
 */
#include "repair/WorkBenchViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "repair/StudentRepairViewController.h"
#include "repair/WorkBenchRows.h"
#include "ui/ListLooks.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/SkinUtil.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QPainter>

using namespace platform;
using WorkBench::MaterialsQuery;
using Load = ui::PagedTable::Load;

namespace {
// The tags must stay distinct: listOf tells the two lists apart by them, and the paging tag keeps
// the outer scroll view from being taken for a table.
constexpr int kPagingTag = 5000;
constexpr int kManTableTag = 10001;
constexpr int kThingTableTag = 10002;
constexpr int kManControlTag = 20001;
constexpr int kThingControlTag = 20002;

// Builds the endpoint in a function because coversRefresh is set after construction, while the
// constructor's initializer list needs the finished value.
ui::PagedTable::Endpoint thingList()
{
    ui::PagedTable::Endpoint list(net::Tag::MaterialsPage, net::Tag::MaterialsRefresh, QStringLiteral("请求材料列表"),
                                  QStringLiteral("处理材料列表数据"), QStringLiteral("获取材料失败"));
    // Unlike the repairmen, every reload from the start covers the list too.
    list.coversRefresh = true;
    return list;
}

// buildThingPage paints the use column as the chosen one with these colours; showSortHeader swaps
// them later.
const QColor kChosenHeader = looks::greyText();
const QColor kOtherHeader = rgb(31, 45, 44);
// The statistics blocks' texts, coloured from the skin colour table.
const looks::TextStyle kHeading = looks::TextStyle{16}.aligned(Qt::AlignCenter);
const looks::TextStyle kColumn = looks::TextStyle{13}.aligned(Qt::AlignCenter);
const QString kDateTitle = QStringLiteral("WorkBenchViewControllerDateTitle");

// A white header cell of the materials list that reports a tap.
class HeaderCell : public QAbstractButton {
public:
    // Takes its frame in the parent's coordinates; the text and arrow are child labels drawn over
    // it.
    HeaderCell(QWidget *parent, const QRect &frame) : QAbstractButton(parent) { setGeometry(frame); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so this override is what lets the cell be
    // created at all.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

// Each list's requests share a purpose, so that a refresh supersedes a page
// still on its way.
WorkBenchViewController::WorkBenchViewController()
    : men_(requests_,
           {net::Tag::RepairmenPage, net::Tag::RepairmenRefresh, QStringLiteral("请求工人列表"),
            QStringLiteral("处理人员列表数据"), QStringLiteral("获取人员失败")},
           QStringLiteral("repairmen")),
      things_(requests_, thingList(), QStringLiteral("materials"))
{
    // One connection alert in the screen's life; later failures only undo.
    requests_.setConnectionAlert(ui::Requests::ConnectionAlert::OncePerScreen);

    // The load kind is ignored: a repairmen request is built the same way for a page and for a
    // refresh. Materials need it, see thingFields.
    men_.fields = [this](Load) { return men_.withPaging({{QStringLiteral("userId"), userId()}}); };
    men_.recordTapped = [this](int row) { openRepairman(row); };
    things_.fields = [this](Load load) { return thingFields(load); };
    // Takes reloadQuery_ rather than query_, which a further tap may have changed since the
    // request was built. A page load leaves shownQuery_ alone, since it only continues the records
    // already there.
    things_.pageShown = [this](Load load) {
        if (load == Load::Refresh)
            shownQuery_ = reloadQuery_;
    };
    // Without this step the next page would be asked for with the failed sort or search and would
    // follow records of the old one. The search field keeps the text the user typed.
    things_.refreshUndone = [this] {
        query_ = shownQuery_; // back to the query of the records shown
        showSortHeader();
    };
}

// Order matters here: the scroll view must exist before the pages that are parented to it, and the
// tables and statistics labels before the requests that fill them. Each list's limit is set before
// its first request because the request fields carry it.
void WorkBenchViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("工作台"), chrome::kTabRootBackground);

    const Device &device = Device::current();

    // Every vertical size below derives from the screen height. On a 568-point screen the paging
    // view is 505 high and each page 411; on a 480-point one they are 417 and 323.
    const int H = device.screenHeight;

    segmentedControl = looks::pageSegments(v, {QStringLiteral("wx"), QStringLiteral("cl"), QStringLiteral("ry")});
    // Called for a user's tap only; a swipe selects without calling it.
    segmentedControl->setIndexChangeHandler([this, H](int index) {
        // The handler is installed before the scroll view is created, hence the null check. Index
        // 2 scrolls to x = 640, the repairmen's page.
        if (scrollView)
            scrollView->scrollRectToVisible(QRect(320 * index, 0, 320, H - 63), true);
    });

    scrollView = new ScrollView(v);
    scrollView->setGeometry(0, 43, 320, H - 63);
    setViewTag(scrollView, kPagingTag);
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    // Three pages of 320 side by side; a further page would need a wider content size and a
    // segment of its own.
    scrollView->setContentSize(QSize(960, H - 63));
    scrollView->scrollRectToVisible(QRect(0, 0, 320, H - 63), false);
    // Attached after the initial positioning, so that scroll is not reported to this screen.
    scrollView->setDelegate(this);

    buildStatisticsPage(H);
    buildThingPage(H);
    buildManPage(H);

    requestRepairFormStatistics();
    men_.list.limit = kLimit;
    men_.requestFirstPage();
    things_.list.limit = kLimit;
    things_.requestFirstPage();
}

// ---- pages

void WorkBenchViewController::buildStatisticsPage(int H)
{
    // Created without a parent because the screen's height decides which scroll view will hold it;
    // both branches below must give it one.
    repairView = new QWidget();
    if (Device::current().isFourInch()) {
        repairView->setParent(scrollView->contentView());
        repairView->setGeometry(0, 0, 320, H - 157);
    } else {
        // Four blocks do not fit a 3.5-inch page: it scrolls on its own.
        repairScrollView = new ScrollView(scrollView->contentView());
        repairScrollView->setGeometry(0, 0, 320, H - 157);
        // The last block ends at 284 + 84 = 368, more than the 323 points a 480-point screen
        // leaves for the page. The content height adds 10 points below it.
        repairScrollView->setContentSize(QSize(320, 378));
        repairScrollView->setShowsHorizontalScrollIndicator(false);
        repairView->setParent(repairScrollView->contentView());
        repairView->setGeometry(0, 0, 320, 368);
    }
    repairView->setObjectName(QStringLiteral("repairView"));

    // One row of the layout table: a block's position, its heading and its three columns. The name
    // parts are joined into the labels' object names, such as "todayDealLabel" for a value and
    // "todayDealTitleLabel" for its title.
    struct BlockLooks {
        const char *name;
        int y;
        const char *caption; // none for the month, whose heading is the reply's time
        QRect dateFrame;
        const char *columnNames[3];
        const char *columnTitles[3];
    };
    // The order month, today, week, year is shared with dateLabels_, valueLabels_ and the array in
    // recivedRepairFormStatistics; change one and the figures land in the wrong block. The blocks
    // are 84 high and start 91 apart, which leaves gaps of 7.
    static const BlockLooks blocks[4] = {
        {"mouth", 11, nullptr, QRect(0, 10, 290, 17), {"Total", "NoAcc", "Be"}, {"总单数", "未受理", "维修中"}},
        {"today", 102, "今天", QRect(180, 12, 100, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
        {"week", 193, "本周", QRect(160, 12, 120, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
        {"year", 284, "本年", QRect(160, 12, 120, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
    };
    // Columns are 90 wide and 97 apart, so the second spans 100 to 190 and the separators at 96
    // and 196 fall into the gaps.
    const int columnX[3] = {3, 100, 197};
    for (int b = 0; b < 4; ++b) {
        const BlockLooks &looksOf = blocks[b];
        const QString name = QLatin1String(looksOf.name);
        QLabel *block =
            looks::imageLabel(repairView, QRect(15, looksOf.y, 290, 84), Images::skinned(QStringLiteral("%@_gzt_bg")));
        // With a caption the block gets a fixed heading and a smaller, right-aligned date. Without
        // one the date label takes the heading's style and place, and stays blank until the reply
        // sets it.
        if (looksOf.caption) {
            looks::skinLabel(block, QRect(100, 10, 90, 17), QString::fromUtf8(looksOf.caption), kHeading, kDateTitle);
            dateLabels_[b] = looks::skinLabel(block, looksOf.dateFrame, QString(),
                                              looks::TextStyle{13}.aligned(Qt::AlignRight | Qt::AlignVCenter),
                                              QStringLiteral("WorkBenchViewControllerDate"));
        } else {
            dateLabels_[b] = looks::skinLabel(block, looksOf.dateFrame, QString(), kHeading, kDateTitle);
        }
        dateLabels_[b]->setObjectName(name + QStringLiteral("Label"));
        for (int c = 0; c < 3; ++c) {
            const QString column = QLatin1String(looksOf.columnNames[c]);
            looks::skinLabel(block, QRect(columnX[c], 44, 90, 15), QString::fromUtf8(looksOf.columnTitles[c]), kColumn,
                             QStringLiteral("WorkBenchViewControllerProjectTitle"))
                ->setObjectName(name + column + QStringLiteral("TitleLabel"));
            valueLabels_[b][c] = looks::skinLabel(block, QRect(columnX[c], 64, 90, 15), QString(), kColumn,
                                                  QStringLiteral("WorkBenchViewControllerProject"));
            valueLabels_[b][c]->setObjectName(name + column + QStringLiteral("Label"));
        }
        looks::filledRect(block, QRect(96, 43, 1, 36), looks::lineGrey());
        looks::filledRect(block, QRect(196, 43, 1, 36), looks::lineGrey());
    }
}

// Lays out the second page from top to bottom: search bar, the two tappable sort headers, then the
// table. The header is drawn for sorting by use, so it must agree with the query the screen starts
// with.
void WorkBenchViewController::buildThingPage(int H)
{
    thingView = new QWidget(scrollView->contentView());
    thingView->setObjectName(QStringLiteral("thingView"));
    thingView->setGeometry(320, 0, 320, H - 157);

    auto *searchBar = new QWidget(thingView);
    searchBar->setGeometry(0, 0, 320, 52);
    searchTextField = new TextField(QRect(11, 11, 241, 34), searchBar);
    searchTextField->setBackgroundImage(
        Images::stretched(Images::skin(QStringLiteral("%@_input_txt")), QSize(241, 34), QMargins(5, 5, 5, 5)));
    looks::setTextColour(searchTextField, looks::greyText());
    searchTextField->setPlaceholderText(QStringLiteral("请输入材料名称"));
    searchTextField->setFont(looks::systemFont(14));
    searchTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    searchTextField->setClearButtonEnabled(true);
    auto *searchButton = new ImageBarButton(QStringLiteral("new_btn_search"), QString(), searchBar);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setGeometry(259, 11, 50, 34);
    connect(searchButton, &QAbstractButton::clicked, this, &WorkBenchViewController::searchButtonClick);

    // The header row adds up to the page width: a cell of 160, a line of 1 and a cell of 159.
    auto *header = new QWidget(thingView);
    header->setGeometry(0, 59, 320, 43);
    auto *useCell = new HeaderCell(header, QRect(0, 0, 160, 43));
    useCell->setObjectName(QStringLiteral("useHeader"));
    connect(useCell, &QAbstractButton::clicked, this, &WorkBenchViewController::useImageClick);
    useLabel = looks::plainLabel(useCell, QRect(0, 0, 160, 43), QStringLiteral("使用量"),
                                 looks::TextStyle{14, false, kChosenHeader, Qt::AlignCenter});
    useIconImageView = looks::imageLabel(useCell, QRect(100, 14, 15, 15), QStringLiteral("down_foc"));
    looks::filledRect(header, QRect(160, 0, 1, 43), looks::paleLineGrey());
    auto *totalCell = new HeaderCell(header, QRect(161, 0, 159, 43));
    totalCell->setObjectName(QStringLiteral("totalHeader"));
    connect(totalCell, &QAbstractButton::clicked, this, &WorkBenchViewController::totalImageClick);
    totalLabel = looks::plainLabel(totalCell, QRect(0, 0, 160, 43), QStringLiteral("库存量"),
                                   looks::TextStyle{14, false, kOtherHeader, Qt::AlignCenter});
    totalIconImageView = looks::imageLabel(totalCell, QRect(100, 14, 15, 15), QStringLiteral("down"));
    // The text labels cover their cells completely, so labels and arrows let the mouse through and
    // a press lands on the HeaderCell beneath.
    for (QLabel *l : {useLabel, useIconImageView, totalLabel, totalIconImageView})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The table ends at 109 + H - 277 = H - 168, which is 11 points above the bottom of the page.
    setUpList(things_, thingView, QRect(10, 109, 300, H - 277), kThingTableTag, kThingControlTag);
    // Can be copied only after setUpList, which has the table made; the same holds for
    // manTableView.
    thingTableView = things_.table;
}

void WorkBenchViewController::buildManPage(int H)
{
    manView = new QWidget(scrollView->contentView());
    manView->setObjectName(QStringLiteral("manView"));
    manView->setGeometry(640, 0, 320, H - 157);
    setPatternBackground(manView, Images::skin(QStringLiteral("%@_big_list_bg")));

    setUpList(men_, manView, QRect(10, 10, 300, H - 177), kManTableTag, kManControlTag);
    manTableView = men_.table;
}

// Gives both lists the same wiring. The screen itself is named as row source, table delegate and
// pull delegate, so callbacks arrive here first and are handed back to the list that listOf finds.
// The two tags must therefore be ones that listOf knows.
void WorkBenchViewController::setUpList(ui::PagedTable &list, QWidget *page, const QRect &frame, int tableTag,
                                        int controlTag)
{
    list.loadMoreLooks = WorkBenchRows::loadMoreLooks();
    ui::PagedTable::TableSetup setup;
    setup.parent = page;
    setup.frame = frame;
    setup.rows = this;
    setup.tableTag = tableTag;
    setup.controlTag = controlTag;
    setup.background = Qt::white;
    setup.delegate = this;
    setup.pullDelegate = this;
    setup.toastOver = view();
    list.makeTable(setup);
}

// A table and its pull control have different tags but lead to the same list. Any other view, the
// paging scroll view included, gives null, so callers must check the result.
ui::PagedTable *WorkBenchViewController::listOf(const QWidget *view)
{
    switch (viewTag(view)) {
    case kManTableTag:
    case kManControlTag: return &men_;
    case kThingTableTag:
    case kThingControlTag: return &things_;
    default: return nullptr;
    }
}

QString WorkBenchViewController::userId() const
{
    // Asked for anew with each request instead of being kept in the screen.
    return ui::signedInUserId();
}

// ---- statistics

void WorkBenchViewController::requestRepairFormStatistics()
{
    // The loading cover goes over the statistics page alone, so the other two pages stay usable
    // while this request runs.
    net::logStep(__func__, __LINE__, QStringLiteral("请求维修统计"));
    ui::RequestOptions options = ui::RequestOptions::covering(repairView, looks::kLoadingText);
    requests_.post(
        net::Tag::RepairStatistics, {{QStringLiteral("userId"), userId()}},
        [this](const net::Reply &reply) {
            // A reply that cannot be read as figures changes no label. It is reported by a toast,
            // and only while there is a loaded view to show it over.
            if (const auto figures = RepairStatistics::read(reply.data()))
                recivedRepairFormStatistics(*figures);
            else if (isViewLoaded())
                Toast::show(view(), QStringLiteral("获取维修信息失败"));
        },
        options);
}

void WorkBenchViewController::recivedRepairFormStatistics(const RepairStatistics::Figures &figures)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理维修统计"));
    // Lines the reply's blocks up with the label arrays: index 0 is the month, then today, the
    // week and the year.
    const RepairStatistics::Block *blocks[4] = {&figures.month, &figures.today, &figures.week, &figures.year};
    for (int b = 0; b < 4; ++b) {
        looks::setShownText(dateLabels_[b], blocks[b]->time);
        for (int c = 0; c < 3; ++c)
            looks::setShownText(valueLabels_[b][c], blocks[b]->counts[size_t(c)]);
    }
}

// ---- materials

net::Fields WorkBenchViewController::thingFields(Load load)
{
    // Notes which query this reload carries, so that pageShown can later record it as the one on
    // screen. A page request must not touch it.
    if (load == Load::Refresh)
        reloadQuery_ = query_;
    // The start and limit come from the list's own paging state, the order, direction and search
    // text from query_. A null search text is sent as an empty string.
    return {{QStringLiteral("userId"), userId()},
            {QStringLiteral("start"), things_.list.start},
            {QStringLiteral("limit"), things_.list.limit},
            {QStringLiteral("order"), query_.order},
            {QStringLiteral("dir"), query_.dir},
            {QStringLiteral("condition"), query_.condition.isNull() ? QStringLiteral("") : query_.condition}};
}

void WorkBenchViewController::refreshThingList()
{
    things_.requestRefresh();
}

void WorkBenchViewController::searchButtonClick()
{
    // Only the search text changes, so the chosen sort column and direction carry over to the new
    // search. It must be set before the refresh, whose fields are read from query_.
    query_.condition = searchTextField->text();
    platform::log(query_.condition);
    searchTextField->clearFocus();
    refreshThingList();
}

void WorkBenchViewController::useImageClick()
{
    // The header changes at once, before any reply; if the reload fails, refreshUndone puts both
    // query and header back.
    query_.sortByUse();
    showSortHeader();
    refreshThingList();
}

void WorkBenchViewController::totalImageClick()
{
    // Follows the same order as useImageClick: query first, then the header and the request that
    // are both derived from it.
    query_.sortByStock();
    showSortHeader();
    refreshThingList();
}

// Derives the whole header from query_ and keeps no state of its own, so it serves equally after a
// tap and after a failed reload.
void WorkBenchViewController::showSortHeader()
{
    const MaterialsQuery &q = query_;
    const bool stock = q.chosen() == MaterialsQuery::Column::Stock;
    looks::setTextColour(useLabel, stock ? kOtherHeader : kChosenHeader);
    looks::setTextColour(totalLabel, stock ? kChosenHeader : kOtherHeader);
    for (auto [icon, column] : {std::pair{useIconImageView, MaterialsQuery::Column::Use},
                                std::pair{totalIconImageView, MaterialsQuery::Column::Stock}}) {
        // The query picks the image for either column, so both arrows are redrawn on each change.
        // The name is kept as a property because a pixmap does not tell which image it came from.
        const QString name = q.arrowImage(column);
        icon->setPixmap(Images::named(name));
        icon->setProperty("imageName", name);
    }
}

// ---- tables

int WorkBenchViewController::numberOfRows(TableView *tableView)
{
    const ui::PagedTable *list = listOf(tableView);
    // The extra row is the load-more row after the records: 10 records give 11 rows, with row 10
    // as the extra one, and an empty list still has one row.
    return list ? list->list.count() + 1 : 0;
}

int WorkBenchViewController::heightForRow(TableView *tableView, int)
{
    // The height depends on the table alone, so the load-more row is as high as the record rows
    // above it.
    return viewTag(tableView) == kManTableTag ? WorkBenchRows::kManRowHeight : WorkBenchRows::kThingRowHeight;
}

TableViewCell *WorkBenchViewController::cellForRow(TableView *tableView, int row)
{
    ui::PagedTable *list = listOf(tableView);
    if (!list)
        return new TableViewCell();
    // Must come before the record lookup: the load-more row lies one past the last record, where
    // the array would yield only an empty object.
    if (list->isLoadMoreRow(row))
        return list->loadMoreCell(tableView);
    const QJsonObject record = list->list.records.at(row).toObject();
    return list == &men_ ? WorkBenchRows::manRow(tableView, record) : WorkBenchRows::thingRow(tableView, record);
}

void WorkBenchViewController::willDisplayCell(TableView *tableView, TableViewCell *cell, int row)
{
    if (ui::PagedTable *list = listOf(tableView))
        list->willDisplayCell(tableView, cell, row);
}

bool WorkBenchViewController::willSelectRow(TableView *tableView, int row)
{
    ui::PagedTable *list = listOf(tableView);
    // A table that belongs to neither list refuses selection.
    return list && list->willSelectRow(tableView, row);
}

// A material row is for reading only; a repairman's opens his orders.
void WorkBenchViewController::didSelectRow(TableView *tableView, int row)
{
    // For the repairmen a tapped record comes back through recordTapped to openRepairman; the
    // materials list has no such handler set.
    if (ui::PagedTable *list = listOf(tableView))
        list->didSelectRow(tableView, row);
}

// The row is an index into the repairmen's records, so it must never be that of the load-more row.
void WorkBenchViewController::openRepairman(int row)
{
    const QJsonObject record = men_.list.records.at(row).toObject();
    const QString id = WorkBenchRows::repairmanId(record);
    if (id.isNull())
        return; // nobody to open
    // The id and title are set before the push, so the new screen has both when it appears.
    // Without a navigation controller the screen is simply dropped when the shared pointer goes
    // out of scope.
    auto orders = std::make_shared<StudentRepairViewController>();
    orders->setRepairManId(id);
    orders->setTitle(WorkBenchRows::ordersTitle(record));
    if (NavigationController *nav = navigationController())
        nav->pushViewController(orders, true);
}

// ---- scrolling and pulling

void WorkBenchViewController::scrollViewDidScroll(ScrollView *view)
{
    platform::log(QString::number(viewTag(view->parentWidget())));
    // Sideways paging also arrives here, but listOf gives null for it, so only the tables'
    // scrolling reaches a list.
    if (ui::PagedTable *list = listOf(view))
        list->scrollViewDidScroll(view);
}

void WorkBenchViewController::scrollViewDidEndDragging(ScrollView *view, bool willDecelerate)
{
    if (ui::PagedTable *list = listOf(view))
        list->scrollViewDidEndDragging(view, willDecelerate);
}

void WorkBenchViewController::scrollViewDidEndDecelerating(ScrollView *view)
{
    // The tables report here too, and their vertical scrolling must not move the segments. The
    // width check also guards the division below.
    if (viewTag(view) != kPagingTag || view->width() <= 0)
        return;
    platform::log(QString::number(viewTag(view)));
    // At rest the offset is a multiple of the page width: 640 / 320 selects segment 2. Selecting
    // it this way does not call the index handler, so no second scroll starts.
    segmentedControl->setSelectedSegmentIndex(int(view->contentOffset().x() / view->width()), true);
}

void WorkBenchViewController::pullToRefreshControlDidRefresh(PullToRefreshControl *control)
{
    // Here the sender is the pull control and not the table, which is why listOf knows the control
    // tags as well.
    if (ui::PagedTable *list = listOf(control))
        list->pullToRefreshControlDidRefresh(control);
}
