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
#include "ui/AppDelegate.h"
#include "ui/ListLooks.h"
#include "ui/Looks.h"
#include "ui/SkinUtil.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QPainter>

using namespace platform;
using WorkBench::MaterialsQuery;

namespace {
constexpr int kPagingTag = 5000;
constexpr int kManTableTag = 10001;
constexpr int kThingTableTag = 10002;
constexpr int kManControlTag = 20001;
constexpr int kThingControlTag = 20002;

// Each list's requests share a purpose, so that a refresh supersedes a page
// still on its way.
const QString kManPurpose = QStringLiteral("repairmen");
const QString kThingPurpose = QStringLiteral("materials");

const QColor kChosenHeader = looks::greyText();
const QColor kOtherHeader = rgb(31, 45, 44);
// The statistics blocks' texts, coloured from the skin colour table.
const looks::TextStyle kHeading = looks::TextStyle{16}.aligned(Qt::AlignCenter);
const looks::TextStyle kColumn = looks::TextStyle{13}.aligned(Qt::AlignCenter);
const QString kDateTitle = QStringLiteral("WorkBenchViewControllerDateTitle");

// A white header cell of the materials list that reports a tap.
class HeaderCell : public QAbstractButton {
public:
    HeaderCell(QWidget *parent, const QRect &frame) : QAbstractButton(parent) { setGeometry(frame); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

WorkBenchViewController::WorkBenchViewController()
{
    // One connection alert in the screen's life; later failures only undo.
    requests_.setConnectionAlert(ui::Requests::ConnectionAlert::OncePerScreen);
}

void WorkBenchViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    setTitle(QStringLiteral("工作台"));
    QWidget *v = view();

    const Device &device = Device::current();
    looks::showSkinNavigationBar(navigationController());

    const int H = device.screenHeight;

    segmentedControl = looks::pageSegments(v, {QStringLiteral("wx"), QStringLiteral("cl"), QStringLiteral("ry")});
    // Called for a user's tap only; a swipe selects without calling it.
    segmentedControl->setIndexChangeHandler([this, H](int index) {
        if (scrollView)
            scrollView->scrollRectToVisible(QRect(320 * index, 0, 320, H - 63), true);
    });

    scrollView = new ScrollView(v);
    scrollView->setGeometry(0, 43, 320, H - 63);
    setViewTag(scrollView, kPagingTag);
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setContentSize(QSize(960, H - 63));
    scrollView->scrollRectToVisible(QRect(0, 0, 320, H - 63), false);
    scrollView->setDelegate(this);
    setPatternBackground(v, Images::skin(QStringLiteral("%@_big_list_bg")));

    buildStatisticsPage(H);
    buildThingPage(H);
    buildManPage(H);

    requestRepairFormStatistics();
    men_.paging.limit = kLimit;
    const auto manTicket = men_.beginFirstPage();
    requestManList(userId(), men_.paging.start, kLimit, net::Tag::RepairmenPage, manTicket, Load::First);
    things_.paging.limit = kLimit;
    const auto thingTicket = things_.beginFirstPage();
    const MaterialsQuery &q = things_.query;
    requestAssestList(things_.paging.start, kLimit, q.order, q.dir, q.condition, net::Tag::MaterialsPage, thingTicket,
                      Load::First);
}

// ---- pages

void WorkBenchViewController::buildStatisticsPage(int H)
{
    repairView = new QWidget();
    if (Device::current().isFourInch()) {
        repairView->setParent(scrollView->contentView());
        repairView->setGeometry(0, 0, 320, H - 157);
    } else {
        // Four blocks do not fit a 3.5-inch page: it scrolls on its own.
        repairScrollView = new ScrollView(scrollView->contentView());
        repairScrollView->setGeometry(0, 0, 320, H - 157);
        repairScrollView->setContentSize(QSize(320, 378));
        repairScrollView->setShowsHorizontalScrollIndicator(false);
        repairView->setParent(repairScrollView->contentView());
        repairView->setGeometry(0, 0, 320, 368);
    }
    repairView->setObjectName(QStringLiteral("repairView"));

    struct BlockLooks {
        const char *name;
        int y;
        const char *caption; // none for the month, whose heading is the reply's time
        QRect dateFrame;
        const char *columnNames[3];
        const char *columnTitles[3];
    };
    static const BlockLooks blocks[4] = {
        {"mouth", 11, nullptr, QRect(0, 10, 290, 17), {"Total", "NoAcc", "Be"}, {"总单数", "未受理", "维修中"}},
        {"today", 102, "今天", QRect(180, 12, 100, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
        {"week", 193, "本周", QRect(160, 12, 120, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
        {"year", 284, "本年", QRect(160, 12, 120, 17), {"Total", "Deal", "Finish"}, {"报修", "处理", "完成"}},
    };
    const int columnX[3] = {3, 100, 197};
    for (int b = 0; b < 4; ++b) {
        const BlockLooks &looksOf = blocks[b];
        const QString name = QLatin1String(looksOf.name);
        QLabel *block =
            looks::imageLabel(repairView, QRect(15, looksOf.y, 290, 84), Images::skinned(QStringLiteral("%@_gzt_bg")));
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
    for (QLabel *l : {useLabel, useIconImageView, totalLabel, totalIconImageView})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    thingTableView = new TableView(thingView);
    thingTableView->setGeometry(10, 109, 300, H - 277);
    setViewTag(thingTableView, kThingTableTag);
    setUpList(thingTableView, kThingControlTag);
    thingControl_ = thingTableView->findChild<PullToRefreshControl *>();
}

void WorkBenchViewController::buildManPage(int H)
{
    manView = new QWidget(scrollView->contentView());
    manView->setObjectName(QStringLiteral("manView"));
    manView->setGeometry(640, 0, 320, H - 157);
    setPatternBackground(manView, Images::skin(QStringLiteral("%@_big_list_bg")));

    manTableView = new TableView(manView);
    manTableView->setGeometry(10, 10, 300, H - 177);
    setViewTag(manTableView, kManTableTag);
    setUpList(manTableView, kManControlTag);
    manControl_ = manTableView->findChild<PullToRefreshControl *>();
}

void WorkBenchViewController::setUpList(TableView *table, int controlTag)
{
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    setBackgroundColor(table, Qt::white);
    table->setAlwaysBounceVertical(true);
    table->setDataSource(this);
    table->setDelegate(this);

    looks::listRefreshControl(table, controlTag, this);
    table->reloadData();
}

QString WorkBenchViewController::userId() const
{
    return appDelegate && appDelegate->loginUserModel ? appDelegate->loginUserModel->userId : QString();
}

// ---- statistics

void WorkBenchViewController::requestRepairFormStatistics()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求维修统计"));
    ui::RequestOptions options;
    options.overlayOver = repairView;
    options.overlayText = looks::kLoadingText;
    requests_.post(
        net::Tag::RepairStatistics, {{QStringLiteral("userId"), userId()}},
        [this](const net::Reply &reply) {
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
    const RepairStatistics::Block *blocks[4] = {&figures.month, &figures.today, &figures.week, &figures.year};
    for (int b = 0; b < 4; ++b) {
        dateLabels_[b]->setText(blocks[b]->time);
        for (int c = 0; c < 3; ++c)
            valueLabels_[b][c]->setText(blocks[b]->counts[size_t(c)]);
    }
}

// ---- repairmen

void WorkBenchViewController::requestManList(const QString &userId, const QString &start, const QString &limit,
                                             net::Tag tag, Ticket ticket, Load load)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求工人列表"));
    ui::RequestOptions options;
    options.purpose = kManPurpose;
    if (load == Load::First) {
        options.overlayOver = manTableView;
        options.overlayText = looks::kLoadingText;
    }
    options.onFailure = [this, ticket, load] {
        if (load == Load::Refresh) {
            men_.refreshFailed(ticket);
            if (manControl_)
                manControl_->endRefreshing();
        } else {
            men_.pageFailed(ticket);
        }
    };
    requests_.post(
        tag, {{QStringLiteral("userId"), userId}, {QStringLiteral("start"), start}, {QStringLiteral("limit"), limit}},
        [this, ticket, load](const net::Reply &reply) { recivedManList(ticket, load, reply); }, options);
}

bool WorkBenchViewController::requestManPage()
{
    const Ticket ticket = men_.beginPage();
    if (ticket == WorkBench::RepairmenList::kNone)
        return false;
    requestManList(userId(), men_.paging.start, kLimit, net::Tag::RepairmenPage, ticket, Load::Next);
    return true;
}

void WorkBenchViewController::recivedManList(Ticket ticket, Load load, const net::Reply &reply)
{
    // A refresh without records ends like a failed one: the list goes on
    // from where it was.
    const auto answer = men_.answer(ticket, load == Load::Refresh, reply.data());
    if (answer == WorkBench::RepairmenList::Answer::Stale)
        return;
    if (answer == WorkBench::RepairmenList::Answer::Taken) {
        net::logStep(__func__, __LINE__, QStringLiteral("处理人员列表数据"));
        manTableView->reloadData();
    } else if (isViewLoaded()) {
        Toast::show(view(), QStringLiteral("获取人员失败"));
    }
    if (manControl_)
        manControl_->endRefreshing();
}

// ---- materials

void WorkBenchViewController::requestAssestList(const QString &start, const QString &limit, const QString &order,
                                                const QString &dir, const QString &condition, net::Tag tag,
                                                Ticket ticket, Load load)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求材料列表"));
    ui::RequestOptions options;
    options.purpose = kThingPurpose;
    // Unlike the repairmen, every reload from the start covers the list too.
    if (load != Load::Next) {
        options.overlayOver = thingTableView;
        options.overlayText = looks::kLoadingText;
    }
    options.onFailure = [this, ticket, load] {
        if (load == Load::Refresh) {
            if (things_.refreshFailed(ticket))
                showSortHeader(); // back to the query of the records shown
            if (thingControl_)
                thingControl_->endRefreshing();
        } else {
            things_.pageFailed(ticket);
        }
    };
    requests_.post(
        tag,
        {{QStringLiteral("userId"), userId()},
         {QStringLiteral("start"), start},
         {QStringLiteral("limit"), limit},
         {QStringLiteral("order"), order},
         {QStringLiteral("dir"), dir},
         {QStringLiteral("condition"), condition.isNull() ? QStringLiteral("") : condition}},
        [this, ticket, load](const net::Reply &reply) { recivedAssestList(ticket, load, reply); }, options);
}

bool WorkBenchViewController::requestThingPage()
{
    const Ticket ticket = things_.beginPage();
    if (ticket == WorkBench::MaterialsList::kNone)
        return false;
    const MaterialsQuery &q = things_.query;
    requestAssestList(things_.paging.start, kLimit, q.order, q.dir, q.condition, net::Tag::MaterialsPage, ticket,
                      Load::Next);
    return true;
}

void WorkBenchViewController::refreshThingList()
{
    const Ticket ticket = things_.beginRefresh();
    const MaterialsQuery &q = things_.query;
    requestAssestList(things_.paging.start, kLimit, q.order, q.dir, q.condition, net::Tag::MaterialsRefresh, ticket,
                      Load::Refresh);
}

void WorkBenchViewController::recivedAssestList(Ticket ticket, Load load, const net::Reply &reply)
{
    const auto answer = things_.answer(ticket, load == Load::Refresh, reply.data());
    if (answer == WorkBench::MaterialsList::Answer::Stale)
        return;
    if (answer == WorkBench::MaterialsList::Answer::Taken) {
        net::logStep(__func__, __LINE__, QStringLiteral("处理材料列表数据"));
        thingTableView->reloadData();
    } else {
        showSortHeader(); // a refresh without records went back to the query shown
        if (isViewLoaded())
            Toast::show(view(), QStringLiteral("获取材料失败"));
    }
    if (thingControl_)
        thingControl_->endRefreshing();
}

void WorkBenchViewController::searchButtonClick()
{
    things_.query.condition = searchTextField->text();
    platform::log(things_.query.condition);
    searchTextField->clearFocus();
    refreshThingList();
}

void WorkBenchViewController::useImageClick()
{
    things_.query.sortByUse();
    showSortHeader();
    refreshThingList();
}

void WorkBenchViewController::totalImageClick()
{
    things_.query.sortByStock();
    showSortHeader();
    refreshThingList();
}

void WorkBenchViewController::showSortHeader()
{
    const MaterialsQuery &q = things_.query;
    const bool stock = q.chosen() == MaterialsQuery::Column::Stock;
    looks::setTextColour(useLabel, stock ? kOtherHeader : kChosenHeader);
    looks::setTextColour(totalLabel, stock ? kChosenHeader : kOtherHeader);
    for (auto [icon, column] : {std::pair{useIconImageView, MaterialsQuery::Column::Use},
                                std::pair{totalIconImageView, MaterialsQuery::Column::Stock}}) {
        const QString name = q.arrowImage(column);
        icon->setPixmap(Images::named(name));
        icon->setProperty("imageName", name);
    }
}

// ---- tables

int WorkBenchViewController::numberOfRows(TableView *tableView)
{
    switch (viewTag(tableView)) {
    case kManTableTag: return men_.paging.count() + 1;
    case kThingTableTag: return things_.paging.count() + 1;
    default: return 0;
    }
}

int WorkBenchViewController::heightForRow(TableView *tableView, int)
{
    return viewTag(tableView) == kManTableTag ? WorkBenchRows::kManRowHeight : WorkBenchRows::kThingRowHeight;
}

TableViewCell *WorkBenchViewController::cellForRow(TableView *tableView, int row)
{
    if (viewTag(tableView) == kManTableTag) {
        if (row < men_.paging.count())
            return WorkBenchRows::manRow(men_.paging.records.at(row).toObject());
        manMoreCell_ = WorkBenchRows::loadMoreRow(men_.paging.hasMore, WorkBenchRows::kManRowHeight);
        return manMoreCell_;
    }
    if (viewTag(tableView) == kThingTableTag) {
        if (row < things_.paging.count())
            return WorkBenchRows::thingRow(things_.paging.records.at(row).toObject());
        thingMoreCell_ = WorkBenchRows::loadMoreRow(things_.paging.hasMore, WorkBenchRows::kThingRowHeight);
        return thingMoreCell_;
    }
    return new TableViewCell();
}

void WorkBenchViewController::loadMore(TableView *tableView, TableViewCell *cell, const QString &text)
{
    const bool man = viewTag(tableView) == kManTableTag;
    if (!(man ? requestManPage() : requestThingPage()))
        return;
    if (QLabel *more = cell ? cell->findChild<QLabel *>(QStringLiteral("moreLabel")) : nullptr)
        more->setText(text);
}

void WorkBenchViewController::willDisplayCell(TableView *tableView, TableViewCell *cell, int row)
{
    const int tag = viewTag(tableView);
    if (tag != kManTableTag && tag != kThingTableTag)
        return;
    const PagedList &paging = tag == kManTableTag ? men_.paging : things_.paging;
    if (row != paging.count())
        return;
    // A row that has asked once waits until it is built again.
    const QLabel *more = cell->findChild<QLabel *>(QStringLiteral("moreLabel"));
    if (more && more->text() != PagedList::kLoadingText)
        loadMore(tableView, cell, PagedList::kLoadingText);
}

void WorkBenchViewController::didSelectRow(TableView *tableView, int row)
{
    const int tag = viewTag(tableView);
    if (tag == kThingTableTag) {
        if (row == things_.paging.count() && row > 0)
            loadMore(tableView, thingMoreCell_, QStringLiteral("正在加载..."));
        return; // a material row is for reading only
    }
    if (tag != kManTableTag || row < 0)
        return;
    if (row == men_.paging.count()) {
        if (row > 0)
            loadMore(tableView, manMoreCell_, QStringLiteral("正在加载..."));
        return;
    }
    const QJsonObject record = men_.paging.records.at(row).toObject();
    const QString id = WorkBenchRows::repairmanId(record);
    if (id.isNull())
        return; // nobody to open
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
    const int tag = viewTag(view);
    if (tag == kManTableTag && manControl_)
        manControl_->containingScrollViewDidScroll(view);
    else if (tag == kThingTableTag && thingControl_)
        thingControl_->containingScrollViewDidScroll(view);
}

void WorkBenchViewController::scrollViewDidEndDragging(ScrollView *view, bool)
{
    const int tag = viewTag(view);
    if (tag == kManTableTag && manControl_)
        manControl_->containingScrollViewDidEndDragging(view);
    else if (tag == kThingTableTag && thingControl_)
        thingControl_->containingScrollViewDidEndDragging(view);
}

void WorkBenchViewController::scrollViewDidEndDecelerating(ScrollView *view)
{
    if (viewTag(view) != kPagingTag || view->width() <= 0)
        return;
    platform::log(QString::number(viewTag(view)));
    segmentedControl->setSelectedSegmentIndex(int(view->contentOffset().x() / view->width()), true);
}

void WorkBenchViewController::pullToRefreshControlDidRefresh(PullToRefreshControl *control)
{
    if (viewTag(control) == kManControlTag) {
        const Ticket ticket = men_.beginRefresh();
        requestManList(userId(), men_.paging.start, kLimit, net::Tag::RepairmenRefresh, ticket, Load::Refresh);
    } else if (viewTag(control) == kThingControlTag) {
        refreshThingList();
    }
}
