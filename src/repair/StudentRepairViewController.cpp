/*
 * Shows repair orders in three side-by-side tables, one per progress group, for the signed-in user
 * or, in repairman mode, for a single repairman. Each group's PagedTable runs its requests and
 * list; the controller supplies the request fields, tags and rows, and uses view tags to route
 * table, scroll and pull callbacks to the right group. The kind in repairType_ is shared by the
 * three groups, so a choice in the drawer changes their tags first and then reloads them. The
 * constructor builds the groups, and viewDidLoad gives them tables and tags before the first
 * requests go out. The add button and a tapped order lead on to other screens.
 */
#include "repair/StudentRepairViewController.h"

#include "account/PhoneFormViewController.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "repair/RepairDetailViewController.h"
#include "repair/RepairFormRecord.h"
#include "repair/RepairListRows.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "ui/ListLooks.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

using namespace platform;

namespace {
using T = net::Tag;
// Business tags by kind ("0" to "3") and group; repairman mode has its own.
constexpr net::Tag kPageTags[4][3] = {
    {T::AllKindsPageNotAccepted, T::AllKindsPageInProgress, T::AllKindsPageFinished},
    {T::DormitoryPageNotAccepted, T::DormitoryPageInProgress, T::DormitoryPageFinished},
    {T::IndoorPageNotAccepted, T::IndoorPageInProgress, T::IndoorPageFinished},
    {T::OutdoorPageNotAccepted, T::OutdoorPageInProgress, T::OutdoorPageFinished}};
// Rows and columns must stay in the order of kPageTags, because setTags reads both tables with the
// same pair of indexes.
constexpr net::Tag kRefreshTags[4][3] = {
    {T::AllKindsRefreshNotAccepted, T::AllKindsRefreshInProgress, T::AllKindsRefreshFinished},
    {T::DormitoryRefreshNotAccepted, T::DormitoryRefreshInProgress, T::DormitoryRefreshFinished},
    {T::IndoorRefreshNotAccepted, T::IndoorRefreshInProgress, T::IndoorRefreshFinished},
    {T::OutdoorRefreshNotAccepted, T::OutdoorRefreshInProgress, T::OutdoorRefreshFinished}};
// Indexed by group alone: the kind plays no part in repairman mode.
constexpr net::Tag kRepairmanPageTags[3] = {T::RepairmanOrdersPageNotAccepted, T::RepairmanOrdersPageInProgress,
                                            T::RepairmanOrdersPageFinished};
constexpr net::Tag kRepairmanRefreshTags[3] = {T::RepairmanOrdersRefreshNotAccepted,
                                               T::RepairmanOrdersRefreshInProgress, T::RepairmanOrdersRefreshFinished};

// View tags tell the callbacks which view is calling, since the controller is the delegate of the
// paging area and of the three tables. Tables take 10001 to 10003 and pull controls 30001 to
// 30003, so subtracting the first tag gives the group index.
constexpr int kPagingTag = 5000;
constexpr int kFirstTableTag = 10001;
constexpr int kFirstControlTag = 30001;

const char *const kPageFailure[3] = {"获取未受理维修单失败", "获取进行中维修单失败", "获取已完成维修单失败"};

// The result can index the tag tables without a further check: text that is not a number converts
// to 0, and a number outside 0 to 3, such as "7", also falls back to 0.
int kindIndex(const QString &kind)
{
    const int k = kind.toInt();
    return k >= 0 && k <= 3 ? k : 0;
}

// The row 0 tags are only a start; setTags replaces them in viewDidLoad before anything is
// requested.
ui::PagedTable::Endpoint ordersList(int group)
{
    ui::PagedTable::Endpoint list(kPageTags[0][group], kRefreshTags[0][group], QString(), QString(),
                                  QString::fromUtf8(kPageFailure[group]));
    list.refreshFailureText = QStringLiteral("获取维修单失败");
    list.loadsOnTap = false; // rows are never selected
    return list;
}
} // namespace

// All requests of one list share a purpose: a refresh or a kind change
// supersedes whatever that list still waits for.
StudentRepairViewController::Group::Group(ui::Requests &requests, int index)
    : code(QString::number(index + 1)), paged(requests, ordersList(index), QStringLiteral("list%1").arg(index))
{}

StudentRepairViewController::StudentRepairViewController()
{
    for (int g = 0; g < 3; ++g) {
        groups_[g] = std::make_unique<Group>(requests_, g);
        // The fields are built when a request is made, not here, so they pick up the kind and the
        // paging position of that moment. g is captured by value because the loop variable is gone
        // by then.
        groups_[g]->paged.fields = [this, g](ui::PagedTable::Load load) { return listFields(g, load); };
    }
}

void StudentRepairViewController::viewDidLoad()
{
    QWidget *v = view();
    // Pushed for one repairman it keeps the tab root's background, and the
    // title the workbench gave it.
    chrome::dress(*this, isRepairmanMode() ? QString() : RepairForm::kindTitle(RepairForm::kAllKinds),
                  chrome::kTabRootBackground);

    // Must be set before the loop below, where setTags and the load-more looks read it.
    repairType_ = RepairForm::kAllKinds;
    for (const auto &group : groups_) {
        // Both values are text because listFields passes them into the request unchanged.
        group->paged.list.start = QStringLiteral("0");
        group->paged.list.limit = QStringLiteral("10");
    }

    const Device &device = Device::current();
    if (isRepairmanMode()) {
        chrome::addBackButton(*this);
    } else {
        // The drawer button stands where a back button would, followed by
        // the edge space, as the add button on the right.
        auto *drawerButton = new ImageBarButton(QStringLiteral("sx_0"));
        drawerButton->setObjectName(QStringLiteral("drawerButton"));
        connect(drawerButton, &QAbstractButton::clicked, this, &StudentRepairViewController::leftButtonClick);
        navigationItem().leftItems = {BarButtonItem::custom(drawerButton),
                                      BarButtonItem::fixedSpace(chrome::kEdgeSpace)};
        chrome::setRightButton(*this, QStringLiteral("title_add"), [this] {
            actionButtonClick();
        })->setObjectName(QStringLiteral("addButton"));
    }

    const int H = device.screenHeight - 20 - 43;

    segmentedControl = looks::pageSegments(v, {QStringLiteral("l"), QStringLiteral("m"), QStringLiteral("r")});
    // The handler reads scrollView when it runs, so it may be installed before that view exists.
    // Index 2 asks for the strip from x = 640 to 960, which is the third page.
    segmentedControl->setIndexChangeHandler(
        [this, H](int index) { scrollView->scrollRectToVisible(QRect(320 * index, 0, 320, H), true); });

    scrollView = new ScrollView(v);
    setViewTag(scrollView, kPagingTag);
    scrollView->setGeometry(0, 43, 320, H);
    // Three pages of 320 each; the group views below are placed at 0, 320 and 640 to match.
    scrollView->setContentSize(QSize(960, H));
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setContentOffset(QPointF(0, 0));
    scrollView->setDelegate(this);
    // The segments behind everything else, the paging area behind them.
    segmentedControl->lower();
    // The view lowered last ends up at the bottom, so swapping these two calls would put the
    // paging area over the segments.
    scrollView->lower();

    for (int g = 0; g < 3; ++g) {
        Group &group = *groups_[g];
        group.backView = new QWidget(scrollView->contentView());
        group.backView->setGeometry(320 * g, 0, 320, H - 94);
        group.paged.loadMoreLooks =
            RepairListRows::loadMoreLooks(RepairListRows::Context{group.code, isRepairmanMode(), repairType_});
        ui::PagedTable::TableSetup setup;
        setup.parent = group.backView;
        setup.frame = QRect(0, 0, 320, H - 94);
        setup.rows = this;
        setup.tableTag = kFirstTableTag + g;
        setup.controlTag = kFirstControlTag + g;
        setup.delegate = this;
        setup.pullDelegate = this;
        setup.overlayOver = group.backView;
        setup.toastOver = v;
        group.paged.makeTable(setup);
        // Has to come before requestFirstPage, or the first request would carry the tags from
        // ordersList, which are wrong in repairman mode.
        setTags(g);
    }
    // Further names for the tables that makeTable has just created, so they can only be assigned
    // after the loop.
    noGetTableView = groups_[0]->paged.table;
    ingTableView = groups_[1]->paged.table;
    finishTableView = groups_[2]->paged.table;

    // Over everything else; it can only be opened in student mode.
    drawer = new DropDownDrawer({{QStringLiteral("sx_1"), QStringLiteral("全部报修")},
                                 {QStringLiteral("sx_2"), QStringLiteral("公寓宿舍")},
                                 {QStringLiteral("sx_3"), QStringLiteral("公共室内")},
                                 {QStringLiteral("sx_4"), QStringLiteral("公共室外")}},
                                v);
    drawer->setDelegate(this);

    // Comes last, when all three groups have their paging values, tags and tables.
    for (const auto &group : groups_)
        group->paged.requestFirstPage();
}

void StudentRepairViewController::viewWillAppear(bool)
{
    // A one-time flag: it is cleared below, so coming back to the screen again does not reload
    // unless it has been set anew.
    if (refresh_) {
        // Only the not-accepted list: new orders land there.
        groups_[0]->paged.reload(false);
    }
    refresh_ = false;
}

// ---- requests

net::Fields StudentRepairViewController::allRepairFormListFields(const QString &userId, const QString &hotelRoomId,
                                                                 const QString &repairType, const QString &group,
                                                                 const QString &start, const QString &limit)
{
    // The last call fills %3 to %5 in one pass, so a percent sign inside one of these values is
    // not taken for a placeholder.
    platform::log(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QLatin1String(__func__))
                      .arg(__LINE__)
                      .arg(QStringLiteral("请求维修单"), repairType, group));
    // The same room id goes out under two names, roomId and hotelRoomId.
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("roomId"), hotelRoomId},
            {QStringLiteral("hotelRoomId"), hotelRoomId},
            {QStringLiteral("formType"), repairType},
            {QStringLiteral("group"), group},
            {QStringLiteral("start"), start},
            {QStringLiteral("limit"), limit}};
}

net::Fields StudentRepairViewController::repairFormByRepairManFields(const QString &repairManId, const QString &group,
                                                                     const QString &start, const QString &limit)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求维修单"));
    // No room is sent, and the kind is fixed, so a repairman's list covers all kinds.
    return {{QStringLiteral("userId"), repairManId},
            {QStringLiteral("formType"), RepairForm::kAllKinds},
            {QStringLiteral("group"), group},
            {QStringLiteral("start"), start},
            {QStringLiteral("limit"), limit}};
}

net::Fields StudentRepairViewController::listFields(int g, ui::PagedTable::Load load)
{
    const PagedList &list = groups_[g]->paged.list;
    // Leaves before the user is looked up: repairman mode depends on repairManId_ and not on who
    // is signed in.
    if (isRepairmanMode())
        return repairFormByRepairManFields(repairManId_, groups_[g]->code, list.start, list.limit);
    // May be null when nobody is signed in; the request then goes out with null ids instead of
    // being dropped.
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    // The tag picks the kind's endpoint; further pages always say "0".
    const QString formType = load == ui::PagedTable::Load::NextPage ? RepairForm::kAllKinds : repairType_;
    return allRepairFormListFields(user ? user->userId : QString(), user ? user->hotelRoomId : QString(), formType,
                                   groups_[g]->code, list.start, list.limit);
}

// Gives a group the tag pair for the current mode and kind. With kind "3" and g = 1 that is
// OutdoorPageInProgress and OutdoorRefreshInProgress. Call it again whenever repairType_ changes.
void StudentRepairViewController::setTags(int g)
{
    if (isRepairmanMode())
        groups_[g]->paged.setTags(kRepairmanPageTags[g], kRepairmanRefreshTags[g]);
    else
        groups_[g]->paged.setTags(kPageTags[kindIndex(repairType_)][g], kRefreshTags[kindIndex(repairType_)][g]);
}

// ---- replies

void StudentRepairViewController::recivedRepairFormList(int g, bool isRefresh, const net::Reply &reply)
{
    // Only first pages and refreshes can be passed in this way; the flag has no value for a next
    // page.
    groups_[g]->paged.recived(isRefresh ? ui::PagedTable::Load::Refresh : ui::PagedTable::Load::FirstPage, reply);
}

// ---- tables

int StudentRepairViewController::groupOfTable(const ScrollView *view) const
{
    // Tag 10002 gives 1. The paging area's 5000 gives a negative number and so -1, which callers
    // must check before indexing groups_.
    const int g = viewTag(view) - kFirstTableTag;
    return g >= 0 && g < 3 ? g : -1;
}

int StudentRepairViewController::numberOfRows(TableView *tableView)
{
    const int g = groupOfTable(tableView);
    // Goes through rowCount because the table also has a load-more row, which cellForRow puts
    // last.
    return g < 0 ? 0 : RepairListRows::rowCount(groups_[g]->paged.list.count());
}

int StudentRepairViewController::heightForRow(TableView *tableView, int row)
{
    const int g = groupOfTable(tableView);
    return g < 0 ? 0 : RepairListRows::rowHeight(row, groups_[g]->paged.list.count());
}

TableViewCell *StudentRepairViewController::cellForRow(TableView *tableView, int row)
{
    const int g = groupOfTable(tableView);
    // The table still gets a cell to show, not a null pointer.
    if (g < 0)
        return new TableViewCell();
    Group &group = *groups_[g];
    // Uses the same rowCount as numberOfRows, so both agree on which row is the last one.
    if (row == RepairListRows::rowCount(group.paged.list.count()) - 1)
        return group.paged.loadMoreCell(tableView);
    // Built anew for each cell, so rows drawn after a kind change use the new kind.
    const RepairListRows::Context context{group.code, isRepairmanMode(), repairType_};
    return RepairListRows::orderRow(tableView, group.paged.list.records, row, context,
                                    [this](RepairListRows::OrderBox *box) { detailClicked(box); });
}

void StudentRepairViewController::willDisplayCell(TableView *tableView, TableViewCell *cell, int row)
{
    const int g = groupOfTable(tableView);
    if (g >= 0)
        groups_[g]->paged.willDisplayCell(tableView, cell, row);
}

// ---- scrolling and pulling

void StudentRepairViewController::scrollViewDidScroll(ScrollView *view)
{
    // The paging area reports here too; its group is -1, so sideways paging never reaches a
    // table's pull handling.
    const int g = groupOfTable(view);
    if (g >= 0)
        groups_[g]->paged.scrollViewDidScroll(view);
}

void StudentRepairViewController::scrollViewDidEndDragging(ScrollView *view, bool willDecelerate)
{
    const int g = groupOfTable(view);
    if (g >= 0)
        groups_[g]->paged.scrollViewDidEndDragging(view, willDecelerate);
}

void StudentRepairViewController::scrollViewDidEndDecelerating(ScrollView *view)
{
    // Vertical scrolling of a table must not move the segments, and a width of zero would break
    // the division below.
    if (viewTag(view) != kPagingTag || view->width() <= 0)
        return;
    // The offset divided by the page width is the page: 640 / 320 selects segment 2.
    segmentedControl->setSelectedSegmentIndex(int(view->contentOffset().x() / view->width()), true);
}

void StudentRepairViewController::pullToRefreshControlDidRefresh(PullToRefreshControl *control)
{
    const int g = viewTag(control) - kFirstControlTag;
    if (g >= 0 && g < 3)
        groups_[g]->paged.pullToRefreshControlDidRefresh(control);
}

// ---- actions

void StudentRepairViewController::leftButtonClick()
{
    if (drawer)
        drawer->toggle();
}

void StudentRepairViewController::dropDownDrawerDidSelectItem(DropDownDrawer *, int index)
{
    // The index becomes the kind code, so it has to stay within the four drawer items, whose order
    // matches the rows of the tag tables.
    if (index < 0 || index > 3)
        return;
    repairType_ = QString::number(index);
    setTitle(RepairForm::kindTitle(repairType_));
    for (int g = 0; g < 3; ++g) {
        // Before the reload, which would otherwise still ask for the previous kind.
        setTags(g);
        groups_[g]->paged.reload(true);
    }
    // The new lists start at their first row, even if the old ones were scrolled down.
    for (const auto &group : groups_)
        if (group->paged.table)
            group->paged.table->scrollToRow(0, TableView::ScrollPosition::Top, false);
}

void StudentRepairViewController::actionButtonClick()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    // An empty phone means none is bound yet; an absent one counts as bound.
    if (user && !user->phone.isNull() && user->phone.isEmpty()) {
        auto form = std::make_shared<PhoneFormViewController>();
        form->viewFrom = QStringLiteral("Login");
        nav->pushViewController(form, true);
        return;
    }
    auto form = std::make_shared<StudentRepairFormNewViewController>();
    const int kind = kindIndex(repairType_);
    // The form numbers the kinds differently from the drawer: indoor 2 becomes 0, outdoor 3
    // becomes 2, and dormitory 1 stays 1. All kinds, 0, is no kind for an order, so the form then
    // starts with dormitory.
    form->selectIndex = kind == 2 ? 0 : kind == 3 ? 2 : 1;
    // Set before the push, so the form already has its opener when it appears.
    form->studentRepertViewController = sharedAs<ui::Refreshable>();
    form->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(form, true);
}

void StudentRepairViewController::detailClicked(RepairListRows::OrderBox *box)
{
    // The box carries its group and row in its tag, so one handler serves the three tables.
    const int tag = viewTag(box);
    const QString groupCode = RepairListRows::groupOfBoxTag(tag);
    const int index = RepairListRows::indexOfBoxTag(tag);
    // Without this check an empty code would convert to 0 and index groups_ at -1.
    if (groupCode.isEmpty())
        return;
    // Codes run from "1" to "3", one above the index: "2" is groups_[1].
    const PagedList &list = groups_[groupCode.toInt() - 1]->paged.list;
    // The list may have become shorter since the box was drawn, so the row is checked against the
    // present count.
    if (index >= list.count())
        return;
    const RepairFormRecord record = list.records.at(index).toObject();

    const auto field = [&record](const char *key) { return RepairForm::text(record, QLatin1String(key)); };
    // The group code and row go along with the order, so the opener reference tells which entry of
    // which list was tapped.
    RepairDetailViewController::open(
        navigationController(),
        OrderOpening::of({field("repairFormId"), field("formType"), field("status")},
                         OrderOpening::Opener::orderList(sharedAs<ui::Refreshable>(), groupCode, index, repairManId_)));
}
