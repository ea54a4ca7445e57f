/*
 * Builds the print dialog on top of the printer model in km::printerState(). The printer combo
 * lists the model's platform printers in model order and then one PDF entry, so an item below
 * platformPrinterCount() is also a model index, and any higher item means output to a file.
 * Choosing a platform printer writes its index to the model at once. When the dialog ends, done
 * puts back the index saved at construction unless the result is mrOk, and on OK with a page list
 * it stays open until TkmPageList::Parse accepts the text.
 */
#include "gui/PrintForm.h"

#include "gui/DialogButtons.h"
#include "gui/PreviewIcons.h"
#include "gui/PreviewTexts.h"
#include "output/PageList.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tx = km::txt::preview;

namespace {

// A reference to the model itself, so each SetPrinterIndex here changes the printer state
// directly.
km::TkmPrinter& printerModel() { return km::printerState().PrinterModel; }

// The printers the dialog offers: the platform's, without the virtual one.
int platformPrinterCount() { return printerModel().VirtualPrinterIndex(); }

}  // namespace

// Copies below 1 show as 1, e.g. 0 gives "1". printerBefore_ is read before any widget can change
// the model.
TkmPrintForm::TkmPrintForm(int copies, bool collate, int currentPage, QWidget* parent)
    : QDialog(parent), currentPage_(currentPage), printerBefore_(printerModel().PrinterIndex()),
      cb1_(new QComboBox(this)), propButton_(new QPushButton(LoadText(tx::Properties), this)),
      e1_(new QLineEdit(QString::number(std::max(copies, 1)), this)), up_(new QToolButton(this)),
      down_(new QToolButton(this)), collateCB_(new QCheckBox(this)), label3_(new QLabel(LoadText(tx::Collate), this)),
      pb1_(new QLabel(this)), rb1_(new QRadioButton(LoadText(tx::AllPages), this)),
      rb2_(new QRadioButton(LoadText(tx::CurrentPage), this)), rb3_(new QRadioButton(LoadText(tx::PagesLabel), this)),
      e2_(new QLineEdit(this)), cb2_(new QComboBox(this))
{
    setObjectName(QStringLiteral("TkmPrintForm"));
    setWindowTitle(LoadText(tx::PrintCaption));
    cb1_->setObjectName(QStringLiteral("CB1"));
    propButton_->setObjectName(QStringLiteral("PropButton"));
    e1_->setObjectName(QStringLiteral("E1"));
    up_->setObjectName(QStringLiteral("kmSpeedButton1"));
    down_->setObjectName(QStringLiteral("kmSpeedButton2"));
    collateCB_->setObjectName(QStringLiteral("CollateCB"));
    label3_->setObjectName(QStringLiteral("Label3"));
    pb1_->setObjectName(QStringLiteral("PB1"));
    rb1_->setObjectName(QStringLiteral("RB1"));
    rb2_->setObjectName(QStringLiteral("RB2"));
    rb3_->setObjectName(QStringLiteral("RB3"));
    e2_->setObjectName(QStringLiteral("E2"));
    cb2_->setObjectName(QStringLiteral("CB2"));

    // The printers, each with its picture, and the PDF file last.
    const QStringList names = printerModel().PrinterNames();
    const QPixmap picture = km::icons::Printer();
    // names must hold at least platformPrinterCount() entries for at() to stay in range.
    for (int i = 0; i < platformPrinterCount(); ++i)
        cb1_->addItem(QIcon(picture), names.at(i));
    cb1_->addItem(QIcon(picture), QStringLiteral("PDF 文件"));
    cb1_->setIconSize(QSize(18, 16));
    // Past the platform printers, the platform printer's own index is shown when there is a
    // platform printer and at least one platform printer is listed, else the PDF entry: with three
    // printers, model index 3 and platform index 1 give item 1; with no platform printer, item 3.
    int current = printerModel().PrinterIndex();
    if (current >= platformPrinterCount()) {
        const km::PlatformPrinter* platform = printerModel().platformPrinter();
        current = platform && platformPrinterCount() > 0 ? platform->currentIndex() : cb1_->count() - 1;
    }
    // The clamp keeps a negative or too large index on a real item, e.g. -1 becomes 0.
    cb1_->setCurrentIndex(std::clamp(current, 0, cb1_->count() - 1));
    propButton_->setEnabled(!ToFile());
    // Connected after the first selection, so setCurrentIndex does not reach choosePrinter and
    // change the model while the dialog opens.
    connect(cb1_, &QComboBox::currentIndexChanged, this, &TkmPrintForm::choosePrinter);
    connect(propButton_, &QPushButton::clicked, this, &TkmPrintForm::showProperties);

    e1_->setValidator(new QIntValidator(1, 9999, e1_));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { stepCopies(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepCopies(-1); });
    collateCB_->setChecked(collate);
    // Lets a click on the label toggle the check box, through eventFilter.
    label3_->installEventFilter(this);
    connect(collateCB_, &QCheckBox::toggled, this, &TkmPrintForm::paintSheets);
    paintSheets();

    rb1_->setChecked(true);
    // With no current page (0 or less) there is no number for PageListText to return, so this
    // choice stays off.
    rb2_->setEnabled(currentPage_ > 0);
    e2_->installEventFilter(this);
    // Typing a list chooses it too, even where the field took no focus.
    connect(e2_, &QLineEdit::textEdited, rb3_, [this] { rb3_->setChecked(true); });
    connect(rb3_, &QRadioButton::clicked, e2_, [this] { e2_->setFocus(); });
    // The item order is the number WhichPages returns, so it must stay all, odd, even.
    cb2_->addItems({LoadText(tx::WhichAll), LoadText(tx::WhichOdd), LoadText(tx::WhichEven)});
    cb2_->setCurrentIndex(0);

    // Printer.
    auto* groupBox1 = new QGroupBox(LoadText(tx::PrinterGroup), this);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* label4 = new QLabel(LoadText(tx::PrinterName), groupBox1);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setBuddy(cb1_);
    auto* printerRow = new QHBoxLayout(groupBox1);
    printerRow->addWidget(label4);
    printerRow->addWidget(cb1_, 1);
    printerRow->addWidget(propButton_);
    cb1_->setMinimumWidth(240);

    // Copies.
    auto* groupBox3 = new QGroupBox(LoadText(tx::CopiesGroup), this);
    groupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* label1 = new QLabel(LoadText(tx::CopiesLabel), groupBox3);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(e1_);
    e1_->setMaximumWidth(60);
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(up_);
    spin->addWidget(down_);
    up_->setFixedSize(18, 12);
    down_->setFixedSize(18, 12);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(label1);
    copiesRow->addWidget(e1_);
    copiesRow->addLayout(spin);
    copiesRow->addStretch();
    auto* collateRow = new QHBoxLayout;
    collateRow->addWidget(collateCB_);
    collateRow->addWidget(label3_);
    collateRow->addStretch();
    pb1_->setFixedSize(104, 61);
    auto* copiesLayout = new QGridLayout(groupBox3);
    copiesLayout->addLayout(copiesRow, 0, 0);
    copiesLayout->addLayout(collateRow, 1, 0);
    copiesLayout->addWidget(pb1_, 0, 1, 2, 1);

    // Pages.
    auto* groupBox2 = new QGroupBox(LoadText(tx::PageRangeGroup), this);
    groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* label2 = new QLabel(LoadText(tx::PageListHint), groupBox2);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setWordWrap(true);
    auto* rangeLayout = new QGridLayout(groupBox2);
    rangeLayout->addWidget(rb1_, 0, 0, 1, 2);
    rangeLayout->addWidget(rb2_, 1, 0, 1, 2);
    rangeLayout->addWidget(rb3_, 2, 0);
    rangeLayout->addWidget(e2_, 2, 1);
    rangeLayout->addWidget(label2, 3, 0, 1, 2);

    auto* label5 = new QLabel(LoadText(tx::PrintWhich), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setBuddy(cb2_);
    auto* whichRow = new QHBoxLayout;
    whichRow->addWidget(label5);
    whichRow->addSpacing(11);
    whichRow->addWidget(cb2_);
    whichRow->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(groupBox2, 1);
    middle->addWidget(groupBox3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1);
    layout->addLayout(middle);
    layout->addLayout(whichRow);
    layout->addWidget(km::gui::OkCancelButtons(this));
}

TkmPrintForm::~TkmPrintForm() = default;

// The validator allows an empty field while typing; toInt then gives 0, which reads as 1.
int TkmPrintForm::Copies() const { return std::max(e1_->text().toInt(), 1); }

bool TkmPrintForm::Collate() const { return collateCB_->isChecked(); }

int TkmPrintForm::WhichPages() const { return cb2_->currentIndex(); }

TkmPrintForm::PageChoice TkmPrintForm::Pages() const
{
    if (rb2_->isChecked())
        return CurrentPage;
    // AllPages is the answer whenever neither rb2_ nor rb3_ is checked.
    return rb3_->isChecked() ? PageList : AllPages;
}

QString TkmPrintForm::PageListText() const
{
    switch (Pages()) {
    case AllPages: return QString();
    // The current page becomes a one-page list, e.g. page 4 gives "4"; a typed list is returned as
    // typed, and only done checks it.
    case CurrentPage: return QString::number(currentPage_);
    case PageList: return e2_->text();
    }
    return QString();
}

bool TkmPrintForm::ToFile() const { return cb1_->currentIndex() >= platformPrinterCount(); }

void TkmPrintForm::choosePrinter(int item)
{
    // item equals the model index for platform printers; choosing the PDF entry leaves the model
    // on the last printer chosen.
    propButton_->setEnabled(!ToFile());
    if (!ToFile())
        printerModel().SetPrinterIndex(item);
}

void TkmPrintForm::showProperties()
{
    // Only a Qt platform printer with a QPrinter has properties to show; otherwise the click does
    // nothing, and Refresh runs only after the page setup is accepted.
    auto* platform = dynamic_cast<km::QtPlatformPrinter*>(printerModel().platformPrinter());
    if (!platform || !platform->printer())
        return;
    QPageSetupDialog dialog(platform->printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        printerModel().Refresh();
}

// Steps from what Copies reads and never goes below 1, e.g. 1 with step -1 stays 1.
void TkmPrintForm::stepCopies(int step) { e1_->setText(QString::number(std::max(Copies() + step, 1))); }

void TkmPrintForm::paintSheets()
{
    QPixmap canvas(pb1_->size());
    // The canvas takes the window colour so the space around the picture matches the dialog.
    canvas.fill(palette().color(QPalette::Window));
    QPainter painter(&canvas);
    if (collateCB_->isChecked())
        painter.drawPixmap(8, 0, km::icons::CollatedSheets());
    else
        painter.drawPixmap(0, 8, km::icons::UncollatedSheets());
    painter.end();
    pb1_->setPixmap(canvas);
}

bool TkmPrintForm::eventFilter(QObject* watched, QEvent* event)
{
    // A press or double click on the collate label is used up here; focus entering the page-list
    // field checks rb3_ but is passed on so the field still gets it.
    if (watched == label3_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        collateCB_->toggle();
        return true;
    }
    if (watched == e2_ && event->type() == QEvent::FocusIn)
        rb3_->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void TkmPrintForm::done(int result)
{
    // Esc and the window's close button cancel.
    if (result == QDialog::Rejected)
        result = mrCancel;
    // A page list that Parse rejects shows the error, puts focus back in the field and returns
    // without closing.
    if (result == mrOk && Pages() == PageList) {
        try {
            TkmPageList::Parse(e2_->text(), 1);
        } catch (const km::Error& e) {
            Interaction().ShowError(LoadText(km::txt::ErrorCaption), e.message());
            e2_->setFocus();
            return;
        }
    }
    // Any ending but OK puts back the printer that was current when the dialog opened.
    if (result != mrOk)
        printerModel().SetPrinterIndex(printerBefore_);
    QDialog::done(result);
}
