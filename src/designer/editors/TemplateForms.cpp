/*
 * Builds the report-template dialogs. TemplateFolders and ListTemplates collect ".kmt" files from
 * the search folders. ChooseTemplateFile shows them as icons, reloads the chosen file's
 * description and picture into a preview whenever the selection changes, and returns the path on
 * OK. DescribeNewTemplate collects a description text and an optional image for a new template and
 * writes them to its out-parameters only when OK is pressed.
 */
#include "designer/editors/TemplateForms.h"

#include "designer/Icons.h"
#include "designer/editors/EditorSupport.h"
#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace km::design {

QStringList TemplateFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    // The order here is the order ListTemplates lists the folders in.
    QStringList folders{program};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty result, when the platform has no such location, adds no folder.
    if (!data.isEmpty())
        folders << data;
    folders << QDir(program).absoluteFilePath(QStringLiteral("templates"))
            << QDir(program).absoluteFilePath(QStringLiteral("../share/kmdesigner/templates"));
    return folders;
}

QStringList ListTemplates(const QStringList& folders)
{
    QStringList files;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // A missing folder lists nothing. Within a folder files come by name, and a path already
        // listed from an earlier folder is not added twice.
        for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.kmt")}, QDir::Files, QDir::Name))
            if (!files.contains(info.absoluteFilePath()))
                files << info.absoluteFilePath();
    }
    return files;
}

std::optional<QString> ChooseTemplateFile(QWidget* parent, const QStringList& folders)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmTemplForm"));
    dialog.setWindowTitle(LoadText(53318));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Templates"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(96, 72));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    // The item shows the base name and keeps the full path under Qt::UserRole, which both the
    // preview and the returned result read.
    for (const QString& file : ListTemplates(folders)) {
        auto* item = new QListWidgetItem(Icon(QStringLiteral("new")), QFileInfo(file).completeBaseName(), list);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
    auto* box = new QGroupBox(LoadText(53319), &dialog);
    auto* description = new QPlainTextEdit(box);
    description->setObjectName(QStringLiteral("Description"));
    description->setReadOnly(true);
    auto* picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setFixedSize(120, 170);
    picture->setAlignment(Qt::AlignCenter);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(description, 1);
    boxLayout->addWidget(picture);
    QDialogButtonBox* buttons = OkCancelButtons(dialog);
    // OK is found by its object name and stays disabled until an item is current.
    QPushButton* ok = buttons->findChild<QPushButton*>(QStringLiteral("OkB"));
    ok->setEnabled(false);
    // The lambdas capture the dialog's locals by reference. That holds because they run only
    // inside exec, and the dialog is their context object.
    QObject::connect(list, &QListWidget::currentItemChanged, &dialog, [&](QListWidgetItem* item) {
        description->clear();
        picture->clear();
        ok->setEnabled(item != nullptr);
        if (!item)
            return;
        // A throwaway document is loaded only to read the description and picture. If loading
        // fails, the preview stays cleared.
        TkmReportDocument probe;
        QStringList lines;
        QImage image;
        if (IsLoaded(probe.LoadTemplate(item->data(Qt::UserRole).toString(), lines, image, false))) {
            description->setPlainText(lines.join(QLatin1Char('\n')));
            if (!image.isNull())
                picture->setPixmap(QPixmap::fromImage(image).scaled(picture->size(), Qt::KeepAspectRatio));
        }
    });
    // A double-click accepts only when OK is enabled, that is, when an item is current.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&] {
        if (ok->isEnabled())
            dialog.done(mrOk);
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list, 1);
    layout->addWidget(box);
    layout->addWidget(buttons);
    dialog.resize(480, 460);
    // Cancel, or no current item, gives nullopt.
    if (dialog.exec() != mrOk || !list->currentItem())
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
}

bool DescribeNewTemplate(QWidget* parent, QStringList& description, QImage& picture)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmTemplNewForm"));
    dialog.setWindowTitle(LoadText(53320));
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("Comment"));
    auto* label = new QLabel(LoadText(53321), &dialog);
    label->setBuddy(text);
    auto* iconBox = new QGroupBox(LoadText(53322), &dialog);
    auto* preview = new QLabel(iconBox);
    preview->setObjectName(QStringLiteral("Picture"));
    preview->setFixedSize(64, 64);
    preview->setAlignment(Qt::AlignCenter);
    auto* load = new QPushButton(LoadText(53323), iconBox);
    load->setObjectName(QStringLiteral("LoadB"));
    QImage chosen;
    // Only ".bmp" files are offered. An image that fails to load shows an error and keeps the
    // previously chosen picture.
    QObject::connect(load, &QPushButton::clicked, &dialog, [&] {
        const auto file = Interaction().ChooseFile(TkmFileDialogKind::Open, PlainText(53323),
                                                   {LoadText(55217) + QStringLiteral(" (*.bmp)")}, 0, QString());
        if (!file)
            return;
        QImage image(file->FileName);
        if (image.isNull()) {
            Interaction().ShowError(LoadText(55206), file->FileName);
            return;
        }
        // Kept in a local until OK, so Cancel leaves the caller's picture untouched.
        chosen = image;
        preview->setPixmap(QPixmap::fromImage(image).scaled(preview->size(), Qt::KeepAspectRatio));
    });
    auto* iconLayout = new QVBoxLayout(iconBox);
    iconLayout->addWidget(preview);
    iconLayout->addWidget(load);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(text, 1);
    row->addLayout(left, 1);
    row->addWidget(iconBox);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row, 1);
    layout->addWidget(OkCancelButtons(dialog));
    text->setFocus();
    dialog.resize(420, 240);
    if (dialog.exec() != mrOk)
        return false;
    const QString typed = text->toPlainText();
    // Example: "a\nb" gives two lines, and an empty text gives an empty list instead of one empty
    // line.
    description = typed.isEmpty() ? QStringList() : typed.split(QLatin1Char('\n'));
    picture = chosen;
    return true;
}

}  // namespace km::design
