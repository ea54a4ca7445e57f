/*
 * Finds the user's guide that ships with the program and shows it in a dialog holding an HTML
 * browser; also builds the about box. GuidePath is the shared lookup: the help window loads the
 * file it returns, and the about box links to the same file. ShowFor reuses one help window per
 * owner widget. When the guide is missing or loads empty, the window stays unloaded, and ShowFor
 * reports an error instead of opening it.
 */
#include "designer/HelpWindow.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#ifndef KM_SOURCE_DOCS_DIR
// When no folder is given at build time, the source-tree entry is empty and skipped.
#define KM_SOURCE_DOCS_DIR ""
#endif

namespace {

const QString kGuide = QStringLiteral("user-guide.html");

}  // namespace

// Folders are tried in order and the first existing file wins. The canonical path resolves the
// ".." of the share folder.
QString TkmHelpWindow::GuidePath()
{
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList folders = {program + QStringLiteral("/docs"),
                                 program + QStringLiteral("/../share/kmdesigner/docs"),
                                 QStringLiteral(KM_SOURCE_DOCS_DIR)};
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo guide(QDir(folder).filePath(kGuide));
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return QString();
}

// browser_ is parented to the dialog, which deletes it.
TkmHelpWindow::TkmHelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("TkmHelpWindow"));
    setWindowTitle(LoadText(53542));
    browser_->setObjectName(QStringLiteral("Guide"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(760, 640);
    const QString path = GuidePath();
    if (!path.isEmpty()) {
        // With the guide's folder as the search path, relative links and images in the guide
        // resolve next to it.
        browser_->setSearchPaths({QFileInfo(path).absolutePath()});
        browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
        // Loaded only when the file produced a non-empty document; otherwise loaded_ stays false.
        loaded_ = !browser_->document()->isEmpty();
    }
}

void TkmHelpWindow::ShowFor(QWidget& owner, const QString& anchor)
{
    // Only direct children are searched. The window made here is a child of owner, so later calls
    // find and reuse it until owner is deleted.
    auto* help = owner.findChild<TkmHelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new TkmHelpWindow(&owner);
    if (!help->Loaded()) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption),
                                QStringLiteral("The user's guide (user-guide.html) was not found next to the program."));
        return;
    }
    help->ShowAt(anchor);
}

void TkmHelpWindow::ShowAt(const QString& anchor)
{
    // An empty anchor scrolls back to the top, so a reused window does not stay where it was left.
    if (!anchor.isEmpty())
        browser_->scrollToAnchor(anchor);
    else
        browser_->verticalScrollBar()->setValue(0);
    // show alone does not bring an already open window forward; raise and activateWindow do.
    show();
    raise();
    activateWindow();
}

namespace {

// A contact line of the about box: underlined while the pointer is over
// it; a click opens its address.
class ContactLabel : public QLabel {
public:
    ContactLabel(const QString& text, QUrl address, QWidget* parent)
        : QLabel(text, parent), address_(std::move(address))
    {
        setCursor(Qt::PointingHandCursor);
        QPalette colours = palette();
        // The text takes the palette's link colour so it reads as a link.
        colours.setColor(QPalette::WindowText, palette().color(QPalette::Link));
        setPalette(colours);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        underline(true);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        underline(false);
        QLabel::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Opens only when the left button is released inside the label, so a press dragged off it
        // does nothing. The address is opened as a local file path.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Interaction().OpenDocument(address_.toLocalFile());
        QLabel::mouseReleaseEvent(event);
    }

private:
    void underline(bool on)
    {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }

    QUrl address_;
};

}  // namespace

void ShowAboutBox(QWidget* parent)
{
    // The box lives on the stack. exec runs it modally, and the labels parented to it are freed
    // with it.
    QDialog box(parent);
    box.setObjectName(QStringLiteral("TkmAboutForm"));
    box.setWindowTitle(LoadText(53540));
    auto* name = new QLabel(QStringLiteral("<h2>%1</h2>").arg(QCoreApplication::applicationName()), &box);
    name->setObjectName(QStringLiteral("ProgramName"));
    auto* version = new QLabel(LoadText(53541) + QLatin1Char(' ') + QCoreApplication::applicationVersion(), &box);
    version->setObjectName(QStringLiteral("Version"));
    auto* about = new QLabel(QStringLiteral("kmDesigner — band-oriented report designer<br>Qt %1").arg(QLatin1String(qVersion())),
                             &box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(about);
    // The guide that ships with the program is where users find help.
    if (const QString guide = TkmHelpWindow::GuidePath(); !guide.isEmpty()) {
        auto* contact = new ContactLabel(LoadText(53542) + QStringLiteral(": ") + guide, QUrl::fromLocalFile(guide), &box);
        contact->setObjectName(QStringLiteral("Contact"));
        layout->addWidget(contact);
    }
    auto* buttons = new QDialogButtonBox(&box);
    buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    // Accepting closes the box with mrOk.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&box] { box.done(mrOk); });
    layout->addWidget(buttons);
    box.exec();
}
