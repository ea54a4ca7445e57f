#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

// The files one export writes: the export file itself and files beside it
// (pictures, further pages). Everything goes to temporary files first;
// Commit moves them into place. An output given up without Commit leaves
// no file behind and has changed no existing file.
class TkmExportOutput {
public:
    // Without a main file the export writes side files only.
    TkmExportOutput(const QString& fileName, bool withMainFile);
    ~TkmExportOutput();
    TkmExportOutput(const TkmExportOutput&) = delete;
    TkmExportOutput& operator=(const TkmExportOutput&) = delete;

    // The export file being written, or none.
    QIODevice* MainFile();
    // Stages a whole file; its folder is made when missing. Writing the same
    // path again replaces what was staged for it.
    void WriteSideFile(const QString& path, const QByteArray& bytes);
    // Moves every file into place; raises km::Error when that fails.
    void Commit();

private:
    struct Staged {
        QString temporary;
        QString target;
    };
    void Discard();

    QString fileName_;
    std::unique_ptr<QSaveFile> main_;
    std::vector<Staged> staged_;
    std::vector<QString> madeFolders_;
    bool committed_ = false;
};
