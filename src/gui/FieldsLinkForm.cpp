/*
 * A dialog builds a table's master-field link text by pairing fields of the table with fields of
 * its master dataset. links_ starts as the table's MasterFields and is the one piece of state that
 * add and clear change. Both then call fill, which rebuilds all three lists from that text and
 * hides fields that are already linked. The finished text is read through Links.
 */
#include "gui/FieldsLinkForm.h"

#include "data/DataSet.h"
#include "dialogs/AdoTable.h"
#include "platform/KmLocale.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList NamesOf(km::DataSet& data)
{
    try {
        // An open dataset gives its live fields, and a closed one gives its definitions; any
        // standard exception yields an empty list.
        return data.Active() ? data.FieldNames() : data.FieldDefNames();
    } catch (const std::exception&) {
        return {};
    }
}

// The detail and master field of one link item.
std::pair<QString, QString> LinkOf(const QString& item)
{
    // The item is split at the first '=' and both parts are trimmed, so " A = B " gives A and B.
    // An item with no '=', such as "ID", links a field to the master field of the same name.
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {item.trimmed(), item.trimmed()};
    return {item.left(equals).trimmed(), item.mid(equals + 1).trimmed()};
}

}  // namespace

TkmADOFieldsLinkForm::TkmADOFieldsLinkForm(TkmADOTable& table, QWidget* parent)
    : TkmModalForm(parent), table_(table), links_(table.Table().MasterFields), detailL_(new QListWidget(this)),
      masterL_(new QListWidget(this)), joinedL_(new QListWidget(this))
{
    setObjectName(QStringLiteral("TkmADOFieldsLinkForm"));
    km::TableDataSet& t = table.Table();
    // A table without a master source gets an empty master list and a title that ends in " -> ".
    km::DataSet* master = t.MasterSource() ? t.MasterSource()->Set.data() : nullptr;
    setWindowTitle(t.TableName + QStringLiteral(" -> ") + (master ? master->objectName() : QString()));
    try {
        // A throw here is treated the same as having no index fields.
        detailFields_ = t.IndexFieldNames();
    } catch (const std::exception&) {
        detailFields_.clear();
    }
    // With index fields, only those are offered, in index order; otherwise every field of the
    // table is offered.
    indexOrder_ = !detailFields_.isEmpty();
    if (!indexOrder_)
        detailFields_ = NamesOf(t);
    if (master)
        masterFields_ = NamesOf(*master);
    detailL_->setObjectName(QStringLiteral("DetailL"));
    masterL_->setObjectName(QStringLiteral("MasterL"));
    joinedL_->setObjectName(QStringLiteral("JoinedL"));
    auto* addB = new QPushButton(LoadText(56133), this);
    addB->setObjectName(QStringLiteral("AddB"));
    auto* clearB = new QPushButton(LoadText(56134), this);
    clearB->setObjectName(QStringLiteral("ClearB"));
    connect(addB, &QPushButton::clicked, this, &TkmADOFieldsLinkForm::add);
    connect(clearB, &QPushButton::clicked, this, &TkmADOFieldsLinkForm::clear);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(LoadText(56130), this), 0, 0);
    grid->addWidget(new QLabel(LoadText(56131), this), 0, 2);
    grid->addWidget(detailL_, 1, 0);
    grid->addWidget(addB, 1, 1, Qt::AlignCenter);
    grid->addWidget(masterL_, 1, 2);
    grid->addWidget(new QLabel(LoadText(56132), this), 2, 0);
    grid->addWidget(joinedL_, 3, 0, 1, 2);
    grid->addWidget(clearB, 3, 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons());
    fill();
}

void TkmADOFieldsLinkForm::fill()
{
    // The loop works on copies, so the full field lists stay intact for the next fill.
    QStringList details = detailFields_;
    QStringList masters = masterFields_;
    joinedL_->clear();
    // Empty parts are skipped, so a trailing or doubled ';' adds no row.
    for (const QString& item : links_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const auto [detail, master] = LinkOf(item);
        joinedL_->addItem(detail + QStringLiteral(" -> ") + master);
        details.removeIf([&](const QString& d) { return d.compare(detail, Qt::CaseInsensitive) == 0; });
        masters.removeIf([&](const QString& m) { return m.compare(master, Qt::CaseInsensitive) == 0; });
    }
    // In index order only the first remaining field stays enabled. With index fields ID, Line and
    // Seq and the links "ID", Line can be picked and Seq is greyed. Without an index the loop
    // starts at the count and changes nothing.
    detailL_->clear();
    detailL_->addItems(details);
    // Index fields are linked in order: the others wait, drawn greyed.
    for (int i = indexOrder_ ? 1 : detailL_->count(); i < detailL_->count(); ++i)
        detailL_->item(i)->setFlags(Qt::NoItemFlags);
    masterL_->clear();
    masterL_->addItems(masters);
    // Selecting the first row makes the next enabled index field current without a click.
    if (detailL_->count() > 0)
        detailL_->setCurrentRow(0);
}

void TkmADOFieldsLinkForm::add()
{
    const QListWidgetItem* detail = detailL_->currentItem();
    const QListWidgetItem* master = masterL_->currentItem();
    // Both lists need a current item; if either has none, nothing happens.
    if (!detail || !master)
        return;
    // Names that are equal, ignoring case, are stored once. Adding Line with LineNo to "ID" gives
    // "ID;Line=LineNo", while ID with id gives just "ID".
    const QString item = detail->text().compare(master->text(), Qt::CaseInsensitive) == 0
                             ? detail->text()
                             : detail->text() + QLatin1Char('=') + master->text();
    links_ = links_.isEmpty() ? item : links_ + QLatin1Char(';') + item;
    fill();
}

void TkmADOFieldsLinkForm::clear()
{
    // With the text gone, fill offers every field again and empties the joined list.
    links_.clear();
    fill();
}
