// Writes the example templates into a folder (default: the examples folder
// beside this generator). Every template reads the example database
// data/shop.sqlite relative to its own folder.
//
// Usage: km_make_examples [OUTPUT_FOLDER]

#include "ExampleStyle.h"
#include "TemplateBuilder.h"

#include "app/Report.h"
#include "dialogs/AdoQuery.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/LineView.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "model/RichView.h"
#include "model/SubReportView.h"

#include <QDir>
#include <QGuiApplication>

#include <functional>

namespace {

// Height of one text row. AddRow uses it by default and the data bands use it as their own height,
// so a data row fills its band exactly.
constexpr int kRowHeight = 20;

// The dialog page with the connection to the example database.
TkmPage& AddShop(TemplateBuilder& build)
{
    // The connection component is named "Shop", and AddTable and AddQuery set each dataset's
    // Database property to that same name, so the two must stay equal. The Data Source path is
    // relative; main sets the report's FileName to the output file before building so that it
    // resolves beside the template.
    TkmPage& dialog = build.AddDialogPage();
    build.AddComponent(dialog, "TkmADODatabase", "Shop")
        .AssignProperty("DatabaseName", km::Variant(QStringLiteral("Provider=SQLite;Data Source=data/shop.sqlite")));
    return dialog;
}

// Adds a dataset that reads a whole table through the "Shop" connection. `name` is the component
// name that bands refer to, and `table` is the table in the database.
TkmView& AddTable(TemplateBuilder& build, TkmPage& dialog, const QString& name, const QString& table)
{
    TkmView& view = build.AddComponent(dialog, "TkmADOTable", name);
    view.AssignProperty("Database", km::Variant(QStringLiteral("Shop")));
    view.AssignProperty("TableName", km::Variant(table));
    return view;
}

// Like AddTable, but the dataset runs `sql`. Parameters written as :name in it can be bound
// afterwards, as ParamFromExpression does.
TkmView& AddQuery(TemplateBuilder& build, TkmPage& dialog, const QString& name, const QString& sql)
{
    TkmView& view = build.AddComponent(dialog, "TkmADOQuery", name);
    view.AssignProperty("Database", km::Variant(QStringLiteral("Shop")));
    view.AssignProperty("SQL", km::Variant(sql));
    return view;
}

using namespace example_style;

// One cell of a row: its width, its text and how it looks.
struct Cell {
    // Width in report units. The next cell starts where this one ends.
    int width;
    // May hold bracketed expressions such as "[Customers.name]" that the report fills in.
    QString text;
    // Optional styling applied after the object is made; nullptr keeps the default look.
    void (*look)(TkmMemoView&) = nullptr;
};

// A row of text objects across a band from `left`, one per cell.
void AddRow(TemplateBuilder& build, TkmPage& page, const TkmBandView& band, std::initializer_list<Cell> cells,
            int top = 0, int height = kRowHeight, int left = 0)
{
    // x starts at `left` and grows by each cell's width. For example, cells 40 and 150 wide
    // starting from 0 land at x 0 and x 40, and a third cell would start at 190. These positions
    // are relative to the band, because AddText adds the band's own position.
    int x = left;
    for (const Cell& cell : cells) {
        TkmMemoView& memo = build.AddText(page, band, x, top, cell.width, height, cell.text);
        if (cell.look)
            cell.look(memo);
        x += cell.width;
    }
}

// Cell::look is a plain function pointer, so each mix of styles needs a named function. Each
// helper below applies the rule or total first and the alignment or money format after it.
void Rule(TkmMemoView& memo) { RowRule(memo); }
void NumberRule(TkmMemoView& memo)
{
    RowRule(memo);
    Number(memo);
}
void MoneyRule(TkmMemoView& memo)
{
    RowRule(memo);
    Money(memo);
}
void NumberHeader(TkmMemoView& memo)
{
    HeaderCell(memo);
    Number(memo);
}
void MoneyTotal(TkmMemoView& memo)
{
    Total(memo);
    Money(memo);
}
void NumberTotal(TkmMemoView& memo)
{
    Total(memo);
    Number(memo);
}

// A report page with the examples' margins.
TkmPage& AddReportPage(TemplateBuilder& build)
{
    TkmPage& page = build.AddPage();
    // The margins must be set before AddPageTitle and AddBand run, because those functions read
    // TopMargin, LeftMargin, RightLimit and BottomLimit from the page.
    SetMargins(page);
    return page;
}

constexpr int kTitleHeight = 72;

// The page header every example starts its pages with: the logo (as wide
// as the first column, `logoWidth`), the heading, a caption under it, the
// day of printing from `right` on and a rule; `extra` more units below for
// column headers.
TkmBandView& AddPageTitle(TemplateBuilder& build, TkmPage& page, const QString& heading, const QString& caption,
                          int logoWidth, int right, int extra = 0)
{
    // The band starts at the top margin and is kTitleHeight + extra high. With extra 30, column
    // headers drawn at kTitleHeight + 6 = 78 and 22 high end at 100, inside the 102-unit band.
    TkmBandView& band = build.AddBand(page, btPageHeader, page.TopMargin(), kTitleHeight + extra, {}, "PageTitle");
    band.Flags |= bfOnFirstPage;
    // AddViewAt takes page coordinates, so the band's position is added here by hand, unlike with
    // AddText. The logo runs from 14 to 60, which keeps it above the rule at 66.
    TkmPictureView& logo = build.AddViewAt<TkmPictureView>(page, band.Left, band.Top + 14, logoWidth, 46, "Logo");
    logo.Picture.Assign(TkmGraphicKind::Bitmap, Logo());
    logo.Flags |= flPictureKeepAspect;
    // The heading and the caption span from the logo's right edge to `right`. The date fills the
    // rest up to kContentWidth; for example, right 380 leaves 220 units for it.
    TkmMemoView& title = build.AddText(page, band, logoWidth, 10, right - logoWidth, 30, heading);
    Heading(title);
    title.GapX = 8;
    TkmMemoView& under = build.AddText(page, band, logoWidth, 40, right - logoWidth, kRowHeight, caption);
    under.Font.color = kAccent;
    under.GapX = 8;
    // Text around the date, so that a spreadsheet keeps it out of sums.
    TkmMemoView& day = build.AddText(page, band, right, 40, kContentWidth - right, kRowHeight, "打印 [DATE]");
    // Right-aligned, so the day ends at kContentWidth, flush with the end of the rule below.
    Number(day);
    Date(day, "yyyy-mm-dd");
    // A zero-height line as wide as the content. It is drawn by its top frame, 2 units thick in
    // the accent colour.
    TkmLineView& rule = build.AddViewAt<TkmLineView>(page, band.Left, band.Top + 66, kContentWidth, 0, "Rule");
    rule.FrameTyp = fbTop;
    rule.FrameWidth = 2;
    rule.FrameColor = kAccent;
    return band;
}

// A page footer with the shop's name on the left and `pageText` from
// `right` on, under a thin rule.
void AddPageFooter(TemplateBuilder& build, TkmPage& page, const QString& pageText, int right)
{
    // Placed so that its 30 units end exactly at the page's bottom limit.
    TkmBandView& footer = build.AddBand(page, btPageFooter, page.BottomLimit() - 30, 30, {}, "PageFooter");
    footer.Flags |= bfOnFirstPage;
    // Both texts have a top frame in kRule, so together they draw one thin rule across the content
    // width, split at `right`.
    TkmMemoView& shop = build.AddText(page, footer, 0, 6, right, kRowHeight, "示例商店 (kmDesigner examples)");
    shop.FrameTyp = fbTop;
    shop.FrameColor = kRule;
    TkmMemoView& number = build.AddText(page, footer, right, 6, kContentWidth - right, kRowHeight, pageText);
    number.FrameTyp = fbTop;
    number.FrameColor = kRule;
    Number(number);
}

// A note in rich text: a bold lead-in, then the text (RTF body).
void AddRichNote(TemplateBuilder& build, TkmPage& page, const TkmBandView& band, int top, int height,
                 const QByteArray& body)
{
    // Spans the full content width and starts `top` units into the band.
    TkmRichView& note = build.AddViewAt<TkmRichView>(page, band.Left, band.Top + top, kContentWidth, height, "Rich");
    // The RTF header makes Arial font 0 and builds a colour table whose entry 1 is kAccent written
    // as red 31, green 74, blue 138. A body can therefore use \cf1 for the accent colour and \cf0
    // for the default. \fs18 is 9 point, because RTF font sizes are in half points. The closing
    // brace is appended here, so `body` must keep its own groups balanced.
    note.RichText.loadRtf(QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                                            "{\\colortbl;\\red31\\green74\\blue138;}\\f0\\fs18 ") +
                          body + QByteArrayLiteral("}"));
    note.Flags |= flStretched;
}

void PlainList(TkmReport& report)
{
    report.ReportName = QStringLiteral("Customer list");
    // A dictionary variable for the heading; `kmreport prepare --var` can set it.
    report.Dictionary.VariableList.SetVariable(QStringLiteral(" Texts"), km::Variant(QString()));
    // The value is a quoted string, so it is an expression that yields the text. The page title
    // shows it through "[Heading]".
    report.Dictionary.VariableList.SetVariable(QStringLiteral("Heading"), km::Variant(QStringLiteral("'Customers'")));
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    AddTable(build, dialog, "Customers", "customers");
    AddQuery(build, dialog, "Countries",
             "SELECT country, COUNT(*) AS customers FROM customers GROUP BY country ORDER BY country");
    TkmBandView& header = AddPageTitle(build, page, "[Heading]", "客户名单 (all customers of the shop)", 40, 380, 30);
    AddRow(build, page, header,
           {{40, "No.", HeaderCell},
            {150, "Name", HeaderCell},
            {90, "City", HeaderCell},
            {100, "Country", HeaderCell},
            {220, "E-mail", HeaderCell}},
           kTitleHeight + 6, 22);
    // The data band's widths, 40+150+90+100+220, add up to kContentWidth (600) and match the
    // header row above cell for cell.
    TkmBandView& data = build.AddBand(page, btMasterData, 160, kRowHeight, "_Customers", "Data");
    AddRow(build, page, data,
           {{40, "[LINE#]", Rule},
            {150, "[Customers.name]", Rule},
            {90, "[Customers.city]", Rule},
            {100, "[Customers.country]", Rule},
            {220, "[Customers.email]", Rule}});
    // The summary: the count and, as a sub-report, the customers per country.
    TkmBandView& summary = build.AddBand(page, btReportSummary, 200, 70, {}, "Summary");
    // COUNT(Data) names the data band by its name "Data", so renaming that band means changing
    // this text as well.
    AddRow(build, page, summary, {{190, "Customers listed:", NumberTotal}, {90, "[COUNT(Data)]", NumberTotal}}, 6, 22);
    // The sub-report sits 40 units down the summary band, below the count row, which ends at 6 +
    // 22 = 28.
    build.AddViewAt<TkmSubReportView>(page, summary.Left, summary.Top + 40, 300, 24, "SubReport").TargetPageIndex = 2;

    // perCountry is the third page added, after the report page and the dialog page.
    // TargetPageIndex 2 above depends on this order of AddPage calls.
    TkmPage& perCountry = build.AddPage();
    TkmBandView& countryHeader = build.AddBand(perCountry, btMasterHeader, 100, 22, {}, "CountryHeader");
    AddRow(build, perCountry, countryHeader, {{190, "Country", HeaderCell}, {90, "Customers", NumberHeader}}, 0, 22);
    TkmBandView& country = build.AddBand(perCountry, btMasterData, 130, kRowHeight, "_Countries", "Country");
    AddRow(build, perCountry, country,
           {{190, "[Countries.country]", Rule}, {90, "[Countries.customers]", NumberRule}});
    // The footer goes on the first report page, `page`, and not on the sub-report's page.
    AddPageFooter(build, page, "Page [PAGE#]", 380);
}

void Invoices(TkmReport& report)
{
    report.ReportName = QStringLiteral("Invoices");
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Orders",
             "SELECT o.id, o.order_date, c.name FROM orders o JOIN customers c ON c.id = o.customer_id "
             "WHERE o.id <= 20 ORDER BY o.id");
    // Lines is linked to Orders through its DataSource property, and its :id parameter has the
    // same name as the id column of Orders. The detail band prints these lines under each invoice.
    TkmView& lines = AddQuery(build, dialog, "Lines",
                              "SELECT l.order_id, p.name, l.quantity, l.price, l.quantity * l.price AS amount "
                              "FROM order_lines l JOIN products p ON p.id = l.product_id WHERE l.order_id = :id "
                              "ORDER BY l.id");
    lines.AssignProperty("DataSource", km::Variant(QStringLiteral("Orders")));
    AddPageTitle(build, page, "Invoices", "发票 (orders 1 to 20)", 40, 480);
    TkmBandView& master = build.AddBand(page, btMasterData, 130, 40, "_Orders", "Invoice");
    Heading(build.AddText(page, master, 0, 12, 370, 24, "Invoice [Orders.id] for [Orders.name]"), 12);
    // The date on its own, so that a spreadsheet takes it for a date.
    Number(build.AddText(page, master, 370, 12, 110, 24, "Date:"));
    TkmMemoView& date = build.AddText(page, master, 480, 12, 120, 24, "[Orders.order_date]");
    Number(date);
    Date(date, "yyyy-mm-dd");
    // The detail header, data and footer bands follow the master band. Their widths match cell for
    // cell: 40+260+70+110+120 = 600.
    TkmBandView& head = build.AddBand(page, btDetailHeader, 180, 22, {}, "Columns");
    AddRow(build, page, head,
           {{40, "#", HeaderCell},
            {260, "Product", HeaderCell},
            {70, "Quantity", NumberHeader},
            {110, "Price", NumberHeader},
            {120, "Amount", NumberHeader}},
           0, 22);
    TkmBandView& detail = build.AddBand(page, btDetailData, 210, kRowHeight, "_Lines", "Line");
    AddRow(build, page, detail,
           {{40, "[LINE#]", Rule},
            {260, "[Lines.name]", Rule},
            {70, "[Lines.quantity]", NumberRule},
            {110, "[Lines.price]", MoneyRule},
            {120, "[Lines.amount]", MoneyRule}});
    TkmBandView& footer = build.AddBand(page, btDetailFooter, 240, 30, {}, "Total");
    // The label spans the first four columns (40+260+70+110 = 480), so the sum lines up under
    // Amount at x 480.
    AddRow(build, page, footer, {{480, "Total", NumberTotal}, {120, "[SUM([Lines.amount])]", MoneyTotal}}, 4, 22);
    // The page number starts at 480 as well, in line with the Amount column.
    AddPageFooter(build, page, "Page [PAGE#]", 480);
}

void Grouped(TkmReport& report)
{
    report.ReportName = QStringLiteral("Customers by country");
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    // Sorted by country first, so each country's customers come together under the group header
    // keyed on [Customers.country], and then by name within each country.
    AddQuery(build, dialog, "Customers", "SELECT * FROM customers ORDER BY country, name");
    TkmBandView& header = AddPageTitle(build, page, "Customers by country", "按国家分组的客户", 40, 400, 30);
    AddRow(build, page, header, {{40, "No.", HeaderCell}, {260, "Name", HeaderCell}, {300, "City", HeaderCell}},
           kTitleHeight + 6, 22);
    TkmBandView& group = build.AddBand(page, btGroupHeader, 160, 30, "[Customers.country]", "Country");
    TkmMemoView& country = build.AddText(page, group, 0, 6, kContentWidth, 22, "[Customers.country]");
    Heading(country, 11);
    country.FillColor = kShade;
    TkmBandView& data = build.AddBand(page, btMasterData, 200, kRowHeight, "_Customers", "Customer");
    AddRow(build, page, data,
           {{40, "[LINE#]", Rule}, {260, "[Customers.name]", Rule}, {300, "[Customers.city]", Rule}});
    // COUNT(Customer) refers to the data band by its name "Customer". The same count text is used
    // in this group footer and in the summary below.
    TkmBandView& groupFooter = build.AddBand(page, btGroupFooter, 230, 36, {}, "CountryTotal");
    AddRow(build, page, groupFooter,
           {{300, "Customers in [Customers.country]:", NumberTotal}, {100, "[COUNT(Customer)]", NumberTotal}}, 4, 22);
    TkmBandView& summary = build.AddBand(page, btReportSummary, 280, 36, {}, "Summary");
    AddRow(build, page, summary, {{300, "All customers:", NumberTotal}, {100, "[COUNT(Customer)]", NumberTotal}}, 8,
           24);
    AddPageFooter(build, page, "Page [PAGE#]", 400);
}

void PageOfPages(TkmReport& report)
{
    report.ReportName = QStringLiteral("Products, page N of M");
    // The footer shows [TOTALPAGES], which can only be known once every page has been laid out.
    // DoublePassReport asks for that extra pass.
    report.DoublePassReport = true;
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    AddQuery(build, dialog, "Lines",
             "SELECT l.id, p.name, l.quantity FROM order_lines l JOIN products p ON p.id = l.product_id ORDER BY l.id");
    // A logoWidth of 80 matches the first column, which is 80 wide, as AddPageTitle expects.
    TkmBandView& header = AddPageTitle(build, page, "Order lines", "订单明细 (every line of every order)", 80, 400, 30);
    AddRow(build, page, header, {{80, "Line", NumberHeader}, {320, "Product", HeaderCell}, {100, "Quantity", NumberHeader}},
           kTitleHeight + 6, 22);
    TkmBandView& data = build.AddBand(page, btMasterData, 160, kRowHeight, "_Lines", "Line");
    AddRow(build, page, data,
           {{80, "[Lines.id]", NumberRule}, {320, "[Lines.name]", Rule}, {100, "[Lines.quantity]", NumberRule}});
    AddPageFooter(build, page, "Page [PAGE#] of [TOTALPAGES]", 400);
}

void Labels(TkmReport& report)
{
    report.ReportName = QStringLiteral("Address labels");
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    AddTable(build, dialog, "Customers", "customers");
    TkmBandView& data = build.AddBand(page, btMasterData, 100, 96, "_Customers", "Label");
    // Three columns with 12-unit gaps share the printable width: ColumnWidth = (width − 2 gaps) /
    // 3. For example, a printable width of 540 gives (540 − 24) / 3 = 172, using integer division.
    data.Columns = 3;
    data.ColumnGap = 12;
    data.ColumnWidth = (page.RightLimit() - page.LeftMargin() - 2 * data.ColumnGap) / 3;
    // AddText splits the text on "\n" into three lines. The label starts 6 units down and is 84
    // high, so it ends at 90, inside the 96-unit band.
    TkmMemoView& label = build.AddText(page, data, 0, 6, data.ColumnWidth, 84,
                                       "[Customers.name]\n[Customers.city]\n[Customers.country]");
    label.FrameTyp = fbLeft | fbTop | fbRight | fbBottom;
    label.FrameColor = kRule;
    label.GapX = 10;
    label.GapY = 10;
    label.LineSpacing = 6;
    label.Font.size = 11;
}

void CrossTab(TkmReport& report)
{
    report.ReportName = QStringLiteral("Quantities per product and quarter");
    TemplateBuilder build(report);
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    // For dates stored as "yyyy-mm-dd" text, substr(order_date, 6, 2) is the month. BETWEEN then
    // compares it as text, which orders correctly because months are zero-padded.
    AddQuery(build, dialog, "Sales",
             "SELECT p.name, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '01' AND '03' THEN l.quantity ELSE 0 END) AS q1, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '04' AND '06' THEN l.quantity ELSE 0 END) AS q2, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '07' AND '09' THEN l.quantity ELSE 0 END) AS q3, "
             "SUM(CASE WHEN substr(o.order_date, 6, 2) BETWEEN '10' AND '12' THEN l.quantity ELSE 0 END) AS q4 "
             "FROM order_lines l JOIN orders o ON o.id = l.order_id JOIN products p ON p.id = l.product_id "
             "GROUP BY p.name ORDER BY p.name");
    // The 240-unit name column plus four quarter columns of 90 gives 600, which is kContentWidth.
    // The page title's date starts after the names and two quarters, at 420.
    constexpr int kNameWidth = 240;
    constexpr int kQuarterWidth = 90;
    AddPageTitle(build, page, "Quantities per quarter", "各季度销量 (pieces sold per product)", 40,
                 kNameWidth + 2 * kQuarterWidth);
    TkmBandView& header = build.AddBand(page, btMasterHeader, 130, 22, {}, "Quarters");
    TkmBandView& data = build.AddBand(page, btMasterData, 160, kRowHeight, "_Sales", "Product");
    TkmBandView& cross = build.AddBand(page, btCrossData, 0, 200, "4", "Quarter");
    // The cross band starts right of the name column at the top margin and is one quarter wide. It
    // reaches down to the bottom limit, so it crosses both the header band and the data band.
    cross.PlaceAt(page.LeftMargin() + kNameWidth, page.TopMargin(), kQuarterWidth, page.BottomLimit() - page.TopMargin());
    HeaderCell(build.AddText(page, header, 0, 0, kNameWidth, 22, "Product"));
    RowRule(build.AddText(page, data, 0, 0, kNameWidth, kRowHeight, "[Sales.name]"));
    // AddTextAt places each text at the cross band's Left and the row band's Top, so it lies where
    // that row band and the cross band overlap.
    NumberHeader(build.AddTextAt(page, cross.Left, header.Top, kQuarterWidth, 22, "Q[COLUMN#]"));
    // The nested IF picks the query column by COLUMN#: 1 gives q1, 2 gives q2, 3 gives q3, and any
    // other value gives q4.
    NumberRule(build.AddTextAt(page, cross.Left, data.Top, kQuarterWidth, kRowHeight,
                               "[IF(COLUMN# = 1, Sales.q1, IF(COLUMN# = 2, Sales.q2, IF(COLUMN# = 3, Sales.q3, Sales.q4)))]"));
    // A note in rich text under the table.
    TkmBandView& footer = build.AddBand(page, btMasterFooter, 190, 50, {}, "Note");
    // The note starts 10 units down the 50-unit footer band and is 36 high, so it ends at 46.
    AddRichNote(build, page, footer, 10, 36,
                "\\cf1\\b Note:\\b0\\cf0  quarters follow the \\i order date\\i0 ; every column counts the "
                "pieces of all orders of the quarter, paid or not. Ask \\b sales@example.com\\b0  for the amounts.");
    AddPageFooter(build, page, "Page [PAGE#]", kNameWidth + 2 * kQuarterWidth);
}

// A dialog control placed on the dialog page.
TkmView& AddControl(TemplateBuilder& build, TkmPage& dialog, const QString& className, const QString& name, int left,
                    int top, int width = 0)
{
    TkmView& control = build.AddComponent(dialog, className, name);
    control.AssignProperty("Left", left);
    control.AssignProperty("Top", top);
    // A width of 0 (the default) leaves the control at its own width.
    if (width > 0)
        control.AssignProperty("Width", width);
    return control;
}

TkmView& AddLabel(TemplateBuilder& build, TkmPage& dialog, const QString& name, int top, const QString& caption)
{
    // Labels sit at x 16, 3 units lower than the control row they name, so the caption lines up
    // with the control's text.
    TkmView& label = AddControl(build, dialog, "TkmLabelControl", name, 16, top + 3);
    label.AssignProperty("Caption", caption);
    return label;
}

// Marks a query parameter as taking its value from an expression.
void ParamFromExpression(TkmView& view, const QString& param, int type, const QString& expression)
{
    // Precondition: `view` must have been made by AddQuery, because the static_cast does not check
    // the type. Its SQL must also hold :param so that FindParam finds it.
    auto& query = static_cast<TkmADOQuery&>(view);
    km::QueryParam* p = query.Query().FindParam(param);
    // The parameter takes its value from the expression stored in ParamExpressions under the same
    // name. `type` is a parameter type constant such as ptDate.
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
    TkmPage& page = AddReportPage(build);
    TkmPage& dialog = AddShop(build);
    dialog.Caption = QStringLiteral("订单查询");
    dialog.Width = 340;
    dialog.Height = 210;
    // The dates are not stored with the template: the page sets them when
    // it opens (45292 is 2024-01-01, 45657 is 2024-12-31).
    dialog.Script = {"begin", "  DateFrom.Date := 45292;", "  DateTo.Date := 45657", "end"};
    TkmView& customers = AddQuery(build, dialog, "CustomerList",
                                  "SELECT id, name || ', ' || city AS label FROM customers ORDER BY name, city");
    // Made active so the lookup control below has rows to list. Its label column joins each
    // customer's name and city.
    customers.AssignProperty("Active", true);
    // When :customer is NULL, the customer condition is dropped. Each order's amount is summed
    // over its lines and rounded to two decimals.
    TkmView& orders = AddQuery(
        build, dialog, "Orders",
        "SELECT o.id, o.order_date, c.name, ROUND(SUM(l.quantity * l.price), 2) AS amount "
        "FROM orders o JOIN customers c ON c.id = o.customer_id JOIN order_lines l ON l.order_id = o.id "
        "WHERE o.order_date BETWEEN :date_from AND :date_to AND (:customer IS NULL OR o.customer_id = :customer) "
        "GROUP BY o.id, o.order_date, c.name ORDER BY o.order_date, o.id");
    // These expressions read dialog controls by name, so DateFrom, DateTo and Customer must match
    // the names of the controls made below.
    ParamFromExpression(orders, "date_from", ptDate, "DateFrom.Date");
    ParamFromExpression(orders, "date_to", ptDate, "DateTo.Date");
    ParamFromExpression(orders, "customer", ptInteger, "Customer.Text");

    // The dialog rows are 30 units apart (16, 46, 76, 106). Labels are at x 16 and controls at x
    // 100.
    AddLabel(build, dialog, "FromLabel", 16, QStringLiteral("开始日期:"));
    AddControl(build, dialog, "TkmDateEditControl", "DateFrom", 100, 16, 120);
    AddLabel(build, dialog, "ToLabel", 46, QStringLiteral("结束日期:"));
    AddControl(build, dialog, "TkmDateEditControl", "DateTo", 100, 46, 120);
    AddLabel(build, dialog, "CustomerLabel", 76, QStringLiteral("客户:"));
    // Lists the label field of CustomerList and keys each entry on its id field.
    TkmView& customer = AddControl(build, dialog, "TkmDBLookupControl", "Customer", 100, 76, 220);
    customer.AssignProperty("ListSource", QStringLiteral("CustomerList"));
    customer.AssignProperty("KeyField", QStringLiteral("id"));
    customer.AssignProperty("ListField", QStringLiteral("label"));
    AddLabel(build, dialog, "HeadingLabel", 106, QStringLiteral("标题:"));
    AddControl(build, dialog, "TkmEditControl", "Heading", 100, 106, 220).AssignProperty("Text", QStringLiteral("Orders"));
    // Both buttons share row 150, which lies within the dialog's height of 210.
    TkmView& ok = AddControl(build, dialog, "TkmButtonControl", "OkButton", 150, 150);
    ok.AssignProperty("Caption", QStringLiteral("确认"));
    ok.AssignProperty("ModalResult", 1);
    TkmView& cancel = AddControl(build, dialog, "TkmButtonControl", "CancelButton", 240, 150);
    cancel.AssignProperty("Caption", QStringLiteral("取消"));
    cancel.AssignProperty("ModalResult", 2);

    // The heading and the period the user chose head every page.
    AddPageTitle(build, page, "[Heading.Text]", "[DateFrom.Date] - [DateTo.Date]", 60, 460);
    TkmBandView& header = build.AddBand(page, btMasterHeader, 130, 22, {}, "Columns");
    AddRow(build, page, header,
           {{60, "No.", HeaderCell}, {100, "Date", HeaderCell}, {300, "Customer", HeaderCell},
            {140, "Amount", NumberHeader}},
           0, 22);
    TkmBandView& data = build.AddBand(page, btMasterData, 160, kRowHeight, "_Orders", "OrderRow");
    AddRow(build, page, data,
           {{60, "[Orders.id]", Rule},
            {100, "[Orders.order_date]", Rule},
            {300, "[Orders.name]", Rule},
            {140, "[Orders.amount]", MoneyRule}});
    TkmBandView& summary = build.AddBand(page, btReportSummary, 190, 30, {}, "Summary");
    // The cells add up to 160+300+140 = 600. COUNT(OrderRow) refers to the data band by its name.
    AddRow(build, page, summary,
           {{160, "Orders: [COUNT(OrderRow)]", Total}, {300, "Total", NumberTotal},
            {140, "[SUM([Orders.amount])]", MoneyTotal}},
           4, 22);
    AddPageFooter(build, page, "Page [PAGE#]", 460);
}

}  // namespace

int main(int argc, char** argv)
{
    // Both variables are set before QGuiApplication is constructed, since it reads the platform
    // choice at that point. The offscreen platform lets the generator run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    // The first argument, if given, is the output folder. Otherwise the folder compiled in as
    // KM_EXAMPLES_DIR is used.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KM_EXAMPLES_DIR));
    // Each entry pairs an output file name with the function that fills a fresh report for it.
    const std::pair<const char*, std::function<void(TkmReport&)>> examples[] = {
        {"list.kmf", PlainList},         {"invoices.kmf", Invoices}, {"grouped.kmf", Grouped},
        {"page-of-pages.kmf", PageOfPages}, {"labels.kmf", Labels},   {"crosstab.kmf", CrossTab},
        {"order-search.kmf", OrderSearch},
    };
    for (const auto& [file, make] : examples) {
        // A new report for each example keeps anything from carrying over between examples.
        // Pages.Clear empties it, so the first AddPage call creates the report page and later page
        // indices count from there.
        TkmReport report;
        report.Pages.Clear();
        report.ReportAuthor = QStringLiteral("kmDesigner examples");
        // Components that open while the template is made find the example
        // database beside it.
        report.FileName = out.filePath(QString::fromLatin1(file));
        Engine().CurrentReport = &report;
        make(report);
        // Saved under the same path that FileName already holds.
        report.SaveToFile(out.filePath(QString::fromLatin1(file)));
    }
    return 0;
}
