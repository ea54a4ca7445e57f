/*
 * Stages the files of one export so they appear only on success. The main file is a QSaveFile,
 * which writes to a temporary file until it is committed. Each side file is written whole to a
 * temporary file in its target's folder. Commit renames the staged side files into place first and
 * then commits the main file. An output destroyed without a completed Commit cancels the main
 * file, removes the temporaries still staged, and tries to remove the folders it made.
 */
#include "export/ExportOutput.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, const QString& reason)
{
    throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, reason));
}

}  // namespace

TkmExportOutput::TkmExportOutput(const QString& fileName, bool withMainFile) : fileName_(fileName)
{
    // Without a main file, MainFile returns null.
    if (!withMainFile)
        return;
    main_ = std::make_unique<QSaveFile>(fileName);
    if (!main_->open(QIODevice::WriteOnly))
        cannotWrite(fileName, main_->errorString());
}

TkmExportOutput::~TkmExportOutput()
{
    // This also covers a Commit that raised partway; Discard then handles whatever is still
    // staged.
    if (!committed_)
        Discard();
}

QIODevice* TkmExportOutput::MainFile() { return main_.get(); }

void TkmExportOutput::WriteSideFile(const QString& path, const QByteArray& bytes)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    // Remember each folder level this export makes, deepest last.
    QStringList missing;
    // Walks upward until a folder exists. With only /out present, /out/a/b/p.png records /out/a,
    // then /out/a/b.
    for (QString f = folder; !QFileInfo::exists(f); f = QFileInfo(f).absolutePath())
        missing.prepend(f);
    if (!missing.isEmpty() && !QDir().mkpath(folder))
        cannotWrite(path, QStringLiteral("the folder cannot be made"));
    madeFolders_.insert(madeFolders_.end(), missing.begin(), missing.end());

    // The temporary sits in the target's own folder, so Commit's rename stays within that folder.
    QTemporaryFile file(folder + QLatin1Char('/') + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX.part"));
    // The file must outlive this object; Commit renames it, and Discard or a later write of the
    // same path removes it.
    file.setAutoRemove(false);
    if (!file.open())
        cannotWrite(path, file.errorString());
    const QString temporary = file.fileName();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // Read before close, while the write error is still reported.
    const QString reason = file.errorString();
    file.close();
    if (!written) {
        QFile::remove(temporary);
        cannotWrite(path, reason);
    }
    const auto same = std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.target == target; });
    if (same != staged_.end()) {
        QFile::remove(same->temporary);
        same->temporary = temporary;
    } else {
        staged_.push_back({temporary, target});
    }
}

void TkmExportOutput::Commit()
{
    // Each entry is erased once it is renamed, so after a failure only the files not yet moved
    // stay staged.
    for (auto it = staged_.begin(); it != staged_.end(); it = staged_.erase(it)) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(it->temporary).toStdString(),
                                QFile::encodeName(it->target).toStdString(), error);
        if (error)
            cannotWrite(it->target, QString::fromStdString(error.message()));
    }
    if (main_ && !main_->commit())
        cannotWrite(fileName_, main_->errorString());
    committed_ = true;
}

void TkmExportOutput::Discard()
{
    if (main_)
        main_->cancelWriting();
    main_.reset();
    // Only temporaries are removed; files already in place are left as they are.
    for (const Staged& s : staged_)
        QFile::remove(s.temporary);
    staged_.clear();
    // Folders this export made go again when nothing else was put there.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it)
        QDir().rmdir(*it);
}
