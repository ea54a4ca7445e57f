#include "designer/editors/FieldListWindow.h"

#include "designer/DesignerOptions.h"
#include "designer/DesignerPage.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "formats/ReportDocument.h"
#include "platform/KmLocale.h"

#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

using namespace km::design;

namespace {

// The dataset last chosen in the field list, for the whole run.
QString& lastDataset()
{
    static QString name;
    return name;
}

// The field list: a drag carries the chosen field's reference.
class FieldList : public QListWidget {
public:
    FieldList(QWidget* parent, const TkmInsFieldsForm& form) : QListWidget(parent), form_(form)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>&) const override
    {
        auto* data = new QMimeData;
        data->setData(QLatin1String(kFieldMimeType), form_.ChosenReference().toUtf8());
        data->setText(form_.ChosenReference());
        return data;
    }

private:
    const TkmInsFieldsForm& form_;
};

}  // namespace

TkmInsFieldsForm::TkmInsFieldsForm(QWidget* parent, const TkmReportDocument& report,
                                   km::script::TkmDataComponents components)
    : QWidget(parent, Qt::Tool), report_(report), components_(std::move(components))
{
    setObjectName(QStringLiteral("TkmInsFieldsForm"));
    setWindowTitle(LoadText(53062));
    setAttribute(Qt::WA_DeleteOnClose);
    datasets_ = new QListWidget(this);
    datasets_->setObjectName(QStringLiteral("Datasets"));
    fields_ = new FieldList(this, *this);
    fields_->setObjectName(QStringLiteral("Fields"));
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(datasets_);
    splitter_->addWidget(fields_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    resize(200, 360);
    RestoreBounds(*this);
    QSettings settings;
    const int top = settings.value(FormSettingsGroup(objectName()) + QStringLiteral("/SplitterPos"), 120).toInt();
    splitter_->setSizes({top, std::max(40, height() - top)});
    connect(datasets_, &QListWidget::currentTextChanged, this, [this](const QString& dataset) {
        fields_->clear();
        if (dataset.isEmpty())
            return;
        lastDataset() = dataset;
        fields_->addItems(km::script::TkmDictionaryLists(report_.Dictionary, components_).FieldList(dataset));
    });
    Refresh();
}

TkmInsFieldsForm::~TkmInsFieldsForm()
{
    SaveBounds(*this);
    QSettings settings;
    settings.setValue(FormSettingsGroup(objectName()) + QStringLiteral("/SplitterPos"), splitter_->sizes().value(0));
}

void TkmInsFieldsForm::Refresh()
{
    const QString last = lastDataset();
    datasets_->clear();
    datasets_->addItems(km::script::TkmDictionaryLists(report_.Dictionary, components_).DatasetList());
    const auto found = datasets_->findItems(last, Qt::MatchFixedString);
    datasets_->setCurrentRow(found.isEmpty() ? (datasets_->count() ? 0 : -1) : datasets_->row(found.first()));
}

QString TkmInsFieldsForm::ChosenReference() const
{
    if (!datasets_->currentItem() || !fields_->currentItem())
        return QString();
    return FieldReference(datasets_->currentItem()->text(), fields_->currentItem()->text());
}
