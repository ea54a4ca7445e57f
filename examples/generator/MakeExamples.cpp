// Writes the example templates into a folder (default: the examples folder
// beside this generator). Every template reads the example database
// data/shop.sqlite relative to its own folder.
//
// Usage: km_make_examples [OUTPUT_FOLDER]

#include "TemplateBuilder.h"

#include "app/Report.h"
#include "dialogs/AdoQuery.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QDir>
#include <QGuiApplication>

#include <functional>

namespace {

constexpr int kRowHeight = 20;

// The dialog page with the connection to the example database.
TkmPage& AddShop(TemplateBuilder& build)
{
    TkmPage& dialog = build.AddDialogPage();
    build.AddComponent(dialog, "TkmADODatabase", "Shop")
        .AssignProperty("DatabaseName", km::Variant(QStringLiteral("Provider=SQLite;Data Source=data/shop.sqlite")));
    return dialog;
}

TkmView& AddTable(TemplateBuilder& build, TkmPage& dialog, const QString& name, const QString& table)
{
    TkmView& view = build.AddComponent(dialog, "TkmADOTable", name);
    view.AssignProperty("Database", km::Variant(QStringLiteral("Shop")));
    view.AssignProperty("TableName", km::Variant(table));
    return view;
}

TkmView& AddQuery(TemplateBuilder& build, TkmPage& dialog, const QString& name, const QString& sql)
{
    TkmView& view = build.AddComponent(dialog, "TkmADOQuery", name);
    view.AssignProperty("Database", km::Variant(QStringLiteral("Shop")));
    view.AssignProperty("SQL", km::Variant(sql));
    return view;
}

void Bold(TkmMemoView& memo) { memo.Font.setStyleWord(1); }

// A row of text objects across a band, one per (width, text).
void AddRow(TemplateBuilder& build, TkmPage& page, const TkmBandView& band,
            std::initializer_list<std::pair<int, QString>> cells, bool bold = false)
{
    int x = 0;
    for (const auto& [width, text] : cells) {
        TkmMemoView& memo = build.AddText(page, band, x, 0, width, kRowHeight, text);
        if (bold)
            Bold(memo);
        x += width;
    }
}

void PlainList(TkmReport& report)
{
    report.ReportName = QStringLiteral("Customer list");
    // A dictionary variable for the heading; `kmreport prepare --var` can set it.
    report.Dictionary.VariableList.SetVariable(QStringLiteral(" Texts"), km::Variant(QString()));
    report.Dictionary.VariableList.SetVariable(QStringLiteral("Heading"), km::Variant(QStringLiteral("'Customers'")));
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddTable(build, dialog, "Customers", "customers");
    TkmBandView& title = build.AddBand(page, btReportTitle, 20, 40, {}, "Title");
    Bold(build.AddText(page, title, 0, 0, 400, 30, "[Heading]"));
    TkmBandView& header = build.AddBand(page, btPageHeader, 70, kRowHeight, {}, "Header");
    header.Flags |= bfOnFirstPage;
    AddRow(build, page, header, {{50, "No."}, {200, "Name"}, {120, "City"}, {120, "Country"}, {220, "E-mail"}}, true);
    TkmBandView& data = build.AddBand(page, btMasterData, 110, kRowHeight, "_Customers", "Data");
    AddRow(build, page, data,
           {{50, "[LINE#]"}, {200, "[Customers.name]"}, {120, "[Customers.city]"}, {120, "[Customers.country]"},
            {220, "[Customers.email]"}});
    TkmBandView& footer = build.AddBand(page, btPageFooter, 200, kRowHeight, {}, "Footer");
    AddRow(build, page, footer, {{200, "Page [PAGE#]"}});
}

void Invoices(TkmReport& report)
{
    report.ReportName = QStringLiteral("Invoices");
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Orders",
             "SELECT o.id, o.order_date, c.name FROM orders o JOIN customers c ON c.id = o.customer_id "
             "WHERE o.id <= 20 ORDER BY o.id");
    TkmView& lines = AddQuery(build, dialog, "Lines",
                              "SELECT l.order_id, p.name, l.quantity, l.price, l.quantity * l.price AS amount "
                              "FROM order_lines l JOIN products p ON p.id = l.product_id WHERE l.order_id = :id "
                              "ORDER BY l.id");
    lines.AssignProperty("DataSource", km::Variant(QStringLiteral("Orders")));
    TkmBandView& master = build.AddBand(page, btMasterData, 40, 50, "_Orders", "Invoice");
    Bold(build.AddText(page, master, 0, 10, 300, kRowHeight, "Invoice [Orders.id] for [Orders.name]"));
    // The date on its own, so that a spreadsheet takes it for a date.
    build.AddText(page, master, 400, 10, 50, kRowHeight, "Date:");
    build.AddText(page, master, 450, 10, 150, kRowHeight, "[Orders.order_date]");
    TkmBandView& detail = build.AddBand(page, btDetailData, 120, kRowHeight, "_Lines", "Line");
    AddRow(build, page, detail,
           {{40, ""}, {200, "[Lines.name]"}, {80, "[Lines.quantity]"}, {100, "[Lines.price]"}, {100, "[Lines.amount]"}});
    TkmBandView& footer = build.AddBand(page, btDetailFooter, 170, 30, {}, "Total");
    AddRow(build, page, footer, {{420, "Total"}, {100, "[SUM([Lines.amount])]"}}, true);
}

void Grouped(TkmReport& report)
{
    report.ReportName = QStringLiteral("Customers by country");
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Customers", "SELECT * FROM customers ORDER BY country, name");
    TkmBandView& group = build.AddBand(page, btGroupHeader, 40, 30, "[Customers.country]", "Country");
    Bold(build.AddText(page, group, 0, 5, 300, kRowHeight, "[Customers.country]"));
    TkmBandView& data = build.AddBand(page, btMasterData, 90, kRowHeight, "_Customers", "Customer");
    AddRow(build, page, data, {{40, "[LINE#]"}, {200, "[Customers.name]"}, {150, "[Customers.city]"}});
    TkmBandView& groupFooter = build.AddBand(page, btGroupFooter, 130, 30, {}, "CountryTotal");
    AddRow(build, page, groupFooter, {{240, "Customers in [Customers.country]:"}, {80, "[COUNT(Customer)]"}}, true);
    TkmBandView& summary = build.AddBand(page, btReportSummary, 190, 30, {}, "Summary");
    AddRow(build, page, summary, {{240, "All customers:"}, {80, "[COUNT(Customer)]"}}, true);
}

void PageOfPages(TkmReport& report)
{
    report.ReportName = QStringLiteral("Products, page N of M");
    report.DoublePassReport = true;
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Lines",
             "SELECT l.id, p.name, l.quantity FROM order_lines l JOIN products p ON p.id = l.product_id ORDER BY l.id");
    TkmBandView& data = build.AddBand(page, btMasterData, 40, kRowHeight, "_Lines", "Line");
    AddRow(build, page, data, {{80, "[Lines.id]"}, {200, "[Lines.name]"}, {80, "[Lines.quantity]"}});
    TkmBandView& footer = build.AddBand(page, btPageFooter, 100, kRowHeight, {}, "Footer");
    footer.Flags |= bfOnFirstPage;
    AddRow(build, page, footer, {{300, "Page [PAGE#] of [TOTALPAGES]"}});
}

void Labels(TkmReport& report)
{
    report.ReportName = QStringLiteral("Address labels");
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddTable(build, dialog, "Customers", "customers");
    TkmBandView& data = build.AddBand(page, btMasterData, 40, 90, "_Customers", "Label");
    data.Columns = 3;
    data.ColumnWidth = (page.RightLimit() - page.LeftMargin()) / 3;
    data.ColumnGap = 0;
    TkmMemoView& label =
        build.AddText(page, data, 5, 5, data.ColumnWidth - 10, 80, "[Customers.name]\n[Customers.city]\n[Customers.country]");
    label.FrameTyp = 15;
}

void CrossTab(TkmReport& report)
{
    report.ReportName = QStringLiteral("Quantities per product and quarter");
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Sales",
             "SELECT p.name, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '01' AND '03' THEN l.quantity ELSE 0 END) AS q1, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '04' AND '06' THEN l.quantity ELSE 0 END) AS q2, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '07' AND '09' THEN l.quantity ELSE 0 END) AS q3, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '10' AND '12' THEN l.quantity ELSE 0 END) AS q4 "
             "FROM order_lines l JOIN orders o ON o.id = l.order_id JOIN products p ON p.id = l.product_id "
             "GROUP BY p.name ORDER BY p.name");
    TkmBandView& header = build.AddBand(page, btMasterHeader, 40, kRowHeight, {}, "Quarters");
    TkmBandView& data = build.AddBand(page, btMasterData, 80, kRowHeight, "_Sales", "Product");
    TkmBandView& cross = build.AddBand(page, btCrossData, 0, 200, "4", "Quarter");
    cross.PlaceAt(200, 0, 80, page.BottomLimit());
    Bold(build.AddText(page, header, 0, 0, 200, kRowHeight, "Product"));
    build.AddText(page, data, 0, 0, 200, kRowHeight, "[Sales.name]");
    Bold(build.AddTextAt(page, 200, header.Top, 80, kRowHeight, "Q[COLUMN#]"));
    build.AddTextAt(page, 200, data.Top, 80, kRowHeight,
                    "[IF(COLUMN# = 1, Sales.q1, IF(COLUMN# = 2, Sales.q2, IF(COLUMN# = 3, Sales.q3, Sales.q4)))]");
}

// A dialog control placed on the dialog page.
TkmView& AddControl(TemplateBuilder& build, TkmPage& dialog, const QString& className, const QString& name, int left,
                    int top, int width = 0)
{
    TkmView& control = build.AddComponent(dialog, className, name);
    control.AssignProperty("Left", left);
    control.AssignProperty("Top", top);
    if (width > 0)
        control.AssignProperty("Width", width);
    return control;
}

TkmView& AddLabel(TemplateBuilder& build, TkmPage& dialog, const QString& name, int top, const QString& caption)
{
    TkmView& label = AddControl(build, dialog, "TkmLabelControl", name, 16, top + 3);
    label.AssignProperty("Caption", caption);
    return label;
}

// Marks a query parameter as taking its value from an expression.
void ParamFromExpression(TkmView& view, const QString& param, int type, const QString& expression)
{
    auto& query = static_cast<TkmADOQuery&>(view);
    km::QueryParam* p = query.Query().FindParam(param);
    p->ExpressionMode = true;
    p->TypeIndex = type;
    query.ParamExpressions.SetVariable(param, km::Variant(expression));
}

// A dialog page asks for a date range, a customer (from the database) and
// a heading before the orders are listed; kmreport answers it with --set.
void OrderSearch(TkmReport& report)
{
    report.ReportName = QStringLiteral("Orders of a customer in a period");
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = AddShop(build);
    dialog.Caption = QStringLiteral("订单查询");
    dialog.Width = 340;
    dialog.Height = 210;
    // The dates are not stored with the template: the page sets them when
    // it opens (45292 is 2024-01-01, 45657 is 2024-12-31).
    dialog.Script = {"begin", "  DateFrom.Date := 45292;", "  DateTo.Date := 45657", "end"};
    TkmView& customers = AddQuery(build, dialog, "CustomerList",
                                  "SELECT id, name || ', ' || city AS label FROM customers ORDER BY name, city");
    customers.AssignProperty("Active", true);
    TkmView& orders = AddQuery(
        build, dialog, "Orders",
        "SELECT o.id, o.order_date, c.name, ROUND(SUM(l.quantity * l.price), 2) AS amount "
        "FROM orders o JOIN customers c ON c.id = o.customer_id JOIN order_lines l ON l.order_id = o.id "
        "WHERE o.order_date BETWEEN :date_from AND :date_to AND (:customer IS NULL OR o.customer_id = :customer) "
        "GROUP BY o.id, o.order_date, c.name ORDER BY o.order_date, o.id");
    ParamFromExpression(orders, "date_from", ptDate, "DateFrom.Date");
    ParamFromExpression(orders, "date_to", ptDate, "DateTo.Date");
    ParamFromExpression(orders, "customer", ptInteger, "Customer.Text");

    AddLabel(build, dialog, "FromLabel", 16, QStringLiteral("开始日期:"));
    AddControl(build, dialog, "TkmDateEditControl", "DateFrom", 100, 16, 120);
    AddLabel(build, dialog, "ToLabel", 46, QStringLiteral("结束日期:"));
    AddControl(build, dialog, "TkmDateEditControl", "DateTo", 100, 46, 120);
    AddLabel(build, dialog, "CustomerLabel", 76, QStringLiteral("客户:"));
    TkmView& customer = AddControl(build, dialog, "TkmDBLookupControl", "Customer", 100, 76, 220);
    customer.AssignProperty("ListSource", QStringLiteral("CustomerList"));
    customer.AssignProperty("KeyField", QStringLiteral("id"));
    customer.AssignProperty("ListField", QStringLiteral("label"));
    AddLabel(build, dialog, "HeadingLabel", 106, QStringLiteral("标题:"));
    AddControl(build, dialog, "TkmEditControl", "Heading", 100, 106, 220).AssignProperty("Text", QStringLiteral("Orders"));
    TkmView& ok = AddControl(build, dialog, "TkmButtonControl", "OkButton", 150, 150);
    ok.AssignProperty("Caption", QStringLiteral("确认"));
    ok.AssignProperty("ModalResult", 1);
    TkmView& cancel = AddControl(build, dialog, "TkmButtonControl", "CancelButton", 240, 150);
    cancel.AssignProperty("Caption", QStringLiteral("取消"));
    cancel.AssignProperty("ModalResult", 2);

    TkmBandView& title = build.AddBand(page, btReportTitle, 20, 60, {}, "Title");
    Bold(build.AddText(page, title, 0, 0, 400, 24, "[Heading.Text]"));
    build.AddText(page, title, 0, 30, 400, kRowHeight, "[DateFrom.Date] - [DateTo.Date]");
    TkmBandView& header = build.AddBand(page, btPageHeader, 90, kRowHeight, {}, "Header");
    header.Flags |= bfOnFirstPage;
    AddRow(build, page, header, {{60, "No."}, {100, "Date"}, {220, "Customer"}, {100, "Amount"}}, true);
    TkmBandView& data = build.AddBand(page, btMasterData, 130, kRowHeight, "_Orders", "OrderRow");
    AddRow(build, page, data,
           {{60, "[Orders.id]"}, {100, "[Orders.order_date]"}, {220, "[Orders.name]"}, {100, "[Orders.amount]"}});
    TkmBandView& summary = build.AddBand(page, btReportSummary, 170, 30, {}, "Summary");
    AddRow(build, page, summary, {{160, "Orders: [COUNT(OrderRow)]"}, {220, "Total:"}, {100, "[SUM([Orders.amount])]"}},
           true);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KM_EXAMPLES_DIR));
    const std::pair<const char*, std::function<void(TkmReport&)>> examples[] = {
        {"list.kmf", PlainList},         {"invoices.kmf", Invoices}, {"grouped.kmf", Grouped},
        {"page-of-pages.kmf", PageOfPages}, {"labels.kmf", Labels},   {"crosstab.kmf", CrossTab},
        {"order-search.kmf", OrderSearch},
    };
    for (const auto& [file, make] : examples) {
        TkmReport report;
        report.Pages.Clear();
        report.ReportAuthor = QStringLiteral("kmDesigner examples");
        // Components that open while the template is made find the example
        // database beside it.
        report.FileName = out.filePath(QString::fromLatin1(file));
        Engine().CurrentReport = &report;
        make(report);
        report.SaveToFile(out.filePath(QString::fromLatin1(file)));
    }
    return 0;
}
