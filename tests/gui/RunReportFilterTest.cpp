#include "GuiTestRegistry.h"

#include "gui/report/RunReport.h"
#include "gui/report/RunReportFilter.h"
#include "gui/report/RunReportModel.h"

#include "core/urllist/UrlItemList.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace pollinet;
using namespace pollinet::test;
using Shown = gui::RunReportFilter::Shown;

namespace {

struct Ended {
    int position;
    int code; // 0: no answer (FAILED)
    int ms;
    std::string finalUrl = {}; // none told: the item's own
};

// The report's rows as a filter shows them: the items' numbers, top to bottom.
QStringList numbers(const gui::RunReportFilter& filter)
{
    QStringList shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown << filter.index(row, gui::RunReportModel::Number).data().toString();
    return shown;
}

class RunReportFilterTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        list = std::make_unique<UrlItemList>();
        for (int i = 0; i < 8; ++i) {
            UrlItem item;
            item.url = "http://host" + std::to_string(i % 2) + ".test/page/" + std::to_string(i);
            list->append(item);
        }
        report = std::make_unique<gui::RunReport>(QString());
        model = std::make_unique<gui::RunReportModel>(*report, locale);
        filter = std::make_unique<gui::RunReportFilter>(*model);
        report->begin(list->snapshot());
    }

    void cleanup()
    {
        filter.reset();
        model.reset();
        report.reset();
    }

    // Sorting is stable both ways and by the records' numbers; column -1 is the order of ending.
    void sorts_by_a_column_each_way_and_back_to_the_order_of_ending()
    {
        end({ { 3, 200, 50 }, { 0, 404, 10 }, { 5, 200, 50 }, { 1, 500, 900 }, { 2, 0, 10 } });
        QCOMPARE(numbers(*filter), QStringList({ "4", "1", "6", "2", "3" }));
        filter->sort(gui::RunReportModel::Time, Qt::AscendingOrder);
        QCOMPARE(numbers(*filter), QStringList({ "1", "3", "4", "6", "2" }));
        filter->sort(gui::RunReportModel::Time, Qt::DescendingOrder);
        QCOMPARE(numbers(*filter), QStringList({ "2", "4", "6", "1", "3" }));
        filter->sort(gui::RunReportModel::Code, Qt::AscendingOrder);
        QCOMPARE(numbers(*filter), QStringList({ "3", "4", "6", "1", "2" }));
        filter->sort(-1);
        QCOMPARE(numbers(*filter), QStringList({ "4", "1", "6", "2", "3" }));
    }

    // Final URLs are kept as what a request added to its item's URL or as a URL of their own;
    // they sort and are searched as the whole texts.
    void sorts_and_searches_final_urls_as_whole_texts()
    {
        end({ { 0, 200, 1, "http://host0.test/page/0?" }, { 1, 301, 1, "http://a.test/moved" },
            { 2, 200, 1, "http://host0.test/page/2?b=1" },
            { 3, 200, 1, "http://host1.test/page/3" },
            { 4, 200, 1, "http://host0.test/page/4?" } });
        filter->sort(gui::RunReportModel::FinalUrl, Qt::AscendingOrder);
        QCOMPARE(numbers(*filter), QStringList({ "2", "1", "3", "5", "4" }));
        QCOMPARE(filter->index(1, gui::RunReportModel::FinalUrl).data().toString(),
            QStringLiteral("http://host0.test/page/0?"));
        filter->setFilterText(QStringLiteral("0?")); // across the item's URL and what follows
        QCOMPARE(numbers(*filter), QStringList({ "1" }));
        filter->setFilterText(QStringLiteral("?B=1"));
        QCOMPARE(numbers(*filter), QStringList({ "3" }));
    }

    void shows_one_class_of_code_the_failed_or_the_rows_holding_a_text()
    {
        end({ { 0, 200, 1 }, { 1, 301, 1 }, { 2, 404, 1 }, { 3, 503, 1 }, { 4, 0, 1 } });
        const struct {
            Shown shown;
            QString text;
            QStringList expected;
        } cases[] = {
            { Shown::Success, {}, { "1" } },
            { Shown::Redirection, {}, { "2" } },
            { Shown::ClientError, {}, { "3" } },
            { Shown::ServerError, {}, { "4" } },
            { Shown::Failed, {}, { "3", "4", "5" } }, // a 404 and a 503 fail as well
            { Shown::All, "HOST1.test", { "2", "4" } },
            { Shown::All, "refused", { "5" } }, // the error's text
            { Shown::Failed, "host0", { "3", "5" } },
            { Shown::All, {}, { "1", "2", "3", "4", "5" } },
        };
        for (const auto& c : cases) {
            filter->setShown(c.shown);
            filter->setFilterText(c.text);
            QCOMPARE(numbers(*filter), c.expected);
        }
    }

    // Rows coming in while the run goes on land where the sort and the filter put them.
    void rows_coming_in_join_the_sorted_and_filtered_rows_where_they_belong()
    {
        end({ { 0, 200, 30 }, { 1, 404, 10 } });
        filter->sort(gui::RunReportModel::Time, Qt::AscendingOrder);
        end({ { 2, 200, 20 }, { 3, 200, 30 }, { 4, 200, 5 } });
        QCOMPARE(numbers(*filter), QStringList({ "5", "2", "3", "1", "4" }));

        filter->setShown(Shown::Success);
        end({ { 5, 404, 1 }, { 6, 200, 25 } });
        QCOMPARE(numbers(*filter), QStringList({ "5", "3", "7", "1", "4" }));

        filter->sort(-1);
        end({ { 7, 200, 0 } });
        QCOMPARE(numbers(*filter), QStringList({ "1", "3", "4", "5", "7", "8" }));
    }

    // A view's selection and current row are persistent indexes: they follow their record.
    void a_row_held_by_a_view_follows_its_record_through_sorts_filters_and_new_rows()
    {
        end({ { 0, 200, 30 }, { 1, 404, 10 }, { 2, 200, 20 } });
        const QPersistentModelIndex held(filter->index(2, gui::RunReportModel::Url)); // item 3
        auto heldNumber = [&] {
            return filter->index(held.row(), gui::RunReportModel::Number).data().toString();
        };
        filter->sort(gui::RunReportModel::Time, Qt::DescendingOrder);
        QCOMPARE(held.row(), 1);
        QCOMPARE(held.column(), int(gui::RunReportModel::Url));
        QCOMPARE(heldNumber(), QStringLiteral("3"));
        end({ { 3, 200, 40 }, { 4, 200, 25 } });
        QCOMPARE(held.row(), 3);
        QCOMPARE(heldNumber(), QStringLiteral("3"));
        filter->setShown(Shown::ClientError);
        QVERIFY(!held.isValid());
    }

    // While every row shows in order, new rows are told as inserted at the end, not as a new
    // layout, so a view keeps its place cheaply.
    void rows_shown_in_order_are_told_as_inserted_at_the_end()
    {
        end({ { 0, 200, 1 } });
        QSignalSpy inserted(filter.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy relaidOut(filter.get(), &QAbstractItemModel::layoutChanged);
        end({ { 1, 200, 1 }, { 2, 200, 1 } });
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 2);
        QCOMPARE(relaidOut.size(), 0);
        QCOMPARE(filter->sourceRow(2), 2);
    }

private:
    // Items ending, told to the views at once as a batch.
    void end(std::initializer_list<Ended> items)
    {
        for (const Ended& e : items) {
            ItemReport r;
            r.position = e.position;
            r.status = e.code > 0 && e.code < 400 ? ItemStatus::Ok : ItemStatus::Failed;
            r.httpStatus = e.code;
            r.elapsedMs = e.ms;
            r.finalUrl = e.finalUrl;
            if (r.status == ItemStatus::Failed) {
                r.errorKind = e.code ? "EIdHTTPProtocolException" : "EIdSocketError";
                r.errorMessage
                    = e.code ? "HTTP/1.1 " + std::to_string(e.code) : "Connection refused";
            }
            report->add(r);
        }
        emit report->recordsAdded();
    }

    LocaleInfo locale;
    std::unique_ptr<UrlItemList> list;
    std::unique_ptr<gui::RunReport> report;
    std::unique_ptr<gui::RunReportModel> model;
    std::unique_ptr<gui::RunReportFilter> filter;
};

const bool registered = registerGuiTest<RunReportFilterTest>("RunReportFilter");

} // namespace

#include "RunReportFilterTest.moc"
