// Custom action sheet and action-sheet list picker, driven with the mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/CustomActionSheet.h"

#include <QtTest>

using namespace platform;

namespace {

// Notes each reported index together with the sheet's visibility at that moment, which shows
// whether the sheet was hidden before or after the report.
struct SheetEvents : CustomActionSheetDelegate {
    QStringList events; // "2 visible=0"
    void actionSheetClickedButtonAtIndex(CustomActionSheet *sheet, int index) override
    {
        // arg() writes the bool as 0 or 1, so "2 visible=0" means button 2 was reported with the
        // sheet already hidden.
        events << QStringLiteral("%1 visible=%2").arg(index).arg(sheet->isVisible());
    }
};

// Both handlers write into this object through `this`, so it has to outlive every picker they are
// given to.
struct PickerEvents {
    QStringList events; // "done 1 B", "cancel"
    ActionSheetListPicker::DoneHandler done()
    {
        return [this](int index, const QString &element) {
            events << QStringLiteral("done %1 %2").arg(index).arg(element);
        };
    }
    ActionSheetListPicker::CancelHandler cancel()
    {
        return [this] { events << QStringLiteral("cancel"); };
    }
};

// The button alone on transparent, so its own opacity shows.
QImage drawnAlone(QWidget *w)
{
    // A format with alpha, cleared to transparent: whatever alpha is found afterwards comes from
    // the widget's own painting.
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground: a background painted underneath would make every
    // pixel opaque and hide the button's opacity.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The point is in the widget's own coordinates, not the window's.
void tapAt(QWidget *w, QPoint p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
}

} // namespace

class TestSheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With no animation, sheet and picker have finished by the time a click returns, so events
        // are compared at once.
        CustomActionSheet::defaultAnimationMs = 0;
        ActionSheetListPicker::defaultAnimationMs = 0;
    }

    void sheetIndexes_data()
    {
        QTest::addColumn<QString>("destructive");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("destructiveIndex");
        QTest::addColumn<int>("cancelIndex");
        QTest::newRow("all three kinds") << "派工" << QStringList{"催单"} << "取消"
                                         << QStringList{"派工", "催单", "取消"} << 0 << 2;
        // A missing kind leaves no gap: the others move up to 0 and 1, cancel follows at 2, and
        // the missing kind's own index is -1.
        QTest::newRow("no destructive") << "" << QStringList{"甲", "乙"} << "取消" << QStringList{"甲", "乙", "取消"}
                                        << -1 << 2;
        QTest::newRow("no cancel") << "删除" << QStringList{} << "" << QStringList{"删除"} << 0 << -1;
    }

    // Destructive first, then the others, cancel last; each press reports
    // its index once the sheet has gone.
    void sheetIndexes()
    {
        QFETCH(QString, destructive);
        QFETCH(QStringList, others);
        QFETCH(QString, cancel);
        QFETCH(QStringList, titles);
        QFETCH(int, destructiveIndex);
        QFETCH(int, cancelIndex);
        QWidget view;
        view.resize(320, 568);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Declared after the view and so destroyed before it. The other way round, the view would
        // try to delete a child that lives on the stack.
        CustomActionSheet sheet(QString(), cancel, destructive, others);
        SheetEvents events;
        sheet.setDelegate(&events);
        QCOMPARE(sheet.numberOfButtons(), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(sheet.buttonTitleAtIndex(i), titles[i]);
        QCOMPARE(sheet.destructiveButtonIndex(), destructiveIndex);
        QCOMPARE(sheet.cancelButtonIndex(), cancelIndex);

        QStringList expected;
        // One sheet is shown again for every button, so this also checks that it can be reused
        // after closing.
        for (int i = 0; i < titles.size(); ++i) {
            sheet.showInView(&view);
            QVERIFY(sheet.isVisible());
            QCOMPARE(sheet.geometry(), view.rect());
            // The buttons sit at the bottom of the view, inside it.
            const QRect panel = sheet.panel()->geometry();
            QCOMPARE(panel.bottom(), view.rect().bottom());
            QTest::mouseClick(sheet.button(i), Qt::LeftButton);
            expected << QStringLiteral("%1 visible=0").arg(i);
            // Compares the whole history, so a press reported twice or under another index fails
            // here.
            QCOMPARE(events.events, expected);
        }
        // A tap on the mask above the buttons counts as cancel.
        sheet.showInView(&view);
        tapAt(sheet.mask(), QPoint(160, 40));
        // In the row without a cancel button this expects "-1 visible=0": the tap is still
        // reported, with the index of no button.
        expected << QStringLiteral("%1 visible=0").arg(cancelIndex);
        QCOMPARE(events.events, expected);
        QVERIFY(!sheet.isVisible());
    }

    // The detail's look: grey buttons, white text, a pressed button at 0.8.
    void sheetStyle()
    {
        ActionSheetStyle style;
        // All three kinds get the same colours, so it does not matter that button 0 is the
        // destructive one.
        style.buttonBackground = style.destructiveBackground = style.cancelBackground = QColor(166, 166, 166);
        style.buttonText = style.destructiveText = style.cancelText = Qt::white;
        QWidget view;
        view.resize(320, 568);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        CustomActionSheet sheet(QString(), "取消", "派工", {"催单"}, style);
        sheet.showInView(&view);
        QAbstractButton *b = sheet.button(0);
        QCOMPARE(b->font().pixelSize(), 16);
        // Read near the top left corner, away from the middle where the title could be hit.
        const QColor idle = drawnAlone(b).pixelColor(8, 4);
        QCOMPARE(idle, QColor(166, 166, 166));
        QTest::mousePress(b, Qt::LeftButton);
        const QColor pressed = drawnAlone(b).pixelColor(8, 4);
        // 255 * 0.8 is 204; one step either way is allowed for rounding.
        QVERIFY(qAbs(pressed.alpha() - qRound(255 * 0.8)) <= 1);
        // rgb() leaves the alpha out, so this says the colour itself stayed the same and only the
        // opacity changed.
        QCOMPARE(pressed.rgb(), idle.rgb());
        QTest::mouseRelease(b, Qt::LeftButton);
    }

    void pickerOpensAtItsRow_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("selected");
        QTest::newRow("second") << 1 << 1;
        QTest::newRow("last") << 2 << 2;
        // Of three rows the last is 2, so 7 opens at 2, and -1 opens at 0.
        QTest::newRow("past the end") << 7 << 2;
        QTest::newRow("negative") << -1 << 0;
    }

    void pickerOpensAtItsRow()
    {
        QFETCH(int, initial);
        QFETCH(int, selected);
        QWidget view;
        view.resize(320, 568);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PickerEvents events;
        // The picker deletes itself some time after it closes. The QPointer turns null then, which
        // the last check waits for.
        QPointer<ActionSheetListPicker> picker = ActionSheetListPicker::show(
            "派工", {"甲师傅", "乙师傅", "丙师傅"}, initial, &view, events.done(), events.cancel());
        QCOMPARE(picker->title(), QString("派工"));
        QCOMPARE(picker->selectedIndex(), selected);
        QCOMPARE(picker->panel()->geometry().bottom(), view.rect().bottom());
        QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
        QCOMPARE(
            events.events,
            QStringList{
                QStringLiteral("done %1 %2").arg(selected).arg(QStringList{"甲师傅", "乙师傅", "丙师傅"}[selected])});
        QTRY_VERIFY(!picker);
    }

    // Tapping a row chooses it; cancel, the mask and an empty list report a cancel.
    void pickerChoosesOrCancels()
    {
        QWidget view;
        view.resize(320, 568);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PickerEvents events;
        const QStringList rows{"甲师傅", "乙师傅", "丙师傅"};

        auto *picker = ActionSheetListPicker::show("派工", rows, 0, &view, events.done(), events.cancel());
        QListView *list = picker->list();
        // Row rectangles are in the coordinates of the list's viewport, so the tap goes to the
        // viewport and not to the list.
        tapAt(list->viewport(), picker->rowRect(2).center());
        QCOMPARE(picker->selectedIndex(), 2);
        // Choosing a row reports nothing yet; only the done button does.
        QVERIFY(events.events.isEmpty());
        QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
        QCOMPARE(events.events, QStringList{"done 2 丙师傅"});

        picker = ActionSheetListPicker::show("派工", rows, 1, &view, events.done(), events.cancel());
        QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        // The pointer is simply replaced: a picker that has closed is not touched again.
        picker = ActionSheetListPicker::show("派工", rows, 1, &view, events.done(), events.cancel());
        tapAt(picker->mask(), QPoint(160, 40));
        picker = ActionSheetListPicker::show("派工", {}, 0, &view, events.done(), events.cancel());
        // Without rows there is no selection, so the done button has no element to report and
        // counts as a cancel.
        QCOMPARE(picker->selectedIndex(), -1);
        QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
        QCOMPARE(events.events, (QStringList{"done 2 丙师傅", "cancel", "cancel", "cancel"}));
    }

    // A list of any length opens at its row; a row of a megabyte shows one
    // line of itself, and a pick reports the whole text.
    void pickerOverAHugeList()
    {
        QWidget view;
        view.resize(320, 568);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QStringList rows;
        for (int i = 0; i < 100000; ++i)
            rows << QStringLiteral("第%1项").arg(i);
        // 1 << 20 is 1048576 characters, all the same.
        const QString huge = QString(1 << 20, QChar(0x6c34));
        // Placed right after the row the picker opens at, so it has to be laid out and drawn at
        // once.
        rows[99998] = huge;
        PickerEvents events;
        auto *picker = ActionSheetListPicker::show("派工", rows, 99997, &view, events.done(), events.cancel());
        QCOMPARE(picker->selectedIndex(), 99997);
        // The huge row fits whole into the viewport, so its text has not made it taller than the
        // list.
        QVERIFY(picker->list()->viewport()->rect().contains(picker->rowRect(99998)));
        const QString shown = picker->list()->model()->index(99998, 0).data().toString();
        // On failure this prints the length and not the text, which could be a million characters.
        QVERIFY2(shown.size() < 40, qPrintable(QString::number(shown.size())));
        // 0x2026 is the ellipsis. Without it, the shown text has to be the beginning of the row,
        // which the next line checks.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(huge.startsWith(shown.chopped(1)));
        QCOMPARE(picker->list()->model()->index(99999, 0).data().toString(), QStringLiteral("第99999项"));

        tapAt(picker->list()->viewport(), picker->rowRect(99998).center());
        QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
        // The report carries all 1048576 characters, not the shortened text the model hands to the
        // list.
        QCOMPARE(events.events, QStringList{QStringLiteral("done 99998 ") + huge});
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
