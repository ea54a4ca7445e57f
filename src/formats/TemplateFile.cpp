// Template files (.kmf) and templates with a description (.kmt).

#include "formats/ReportDocument.h"
#include "platform/Error.h"
#include "platform/ScopedValue.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace {

// Every write failure raises km::Error, naming the file and Qt's error string.
[[noreturn]] void cannotWrite(const QString& fileName, const QString& reason)
{
    throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, reason));
}

// Writes through a temporary file that replaces the target only when the
// whole content has been written.
template <typename Write>
void saveAtomically(const QString& fileName, Write write)
{
    // QSaveFile writes to a temporary file. If write throws, commit is never reached, so the
    // target file stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    write(file);
    if (!file.commit())
        cannotWrite(fileName, file.errorString());
}

}  // namespace

TkmLoadResult TkmReportDocument::LoadFromFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    QFile file(fileName);
    // Checking isFile first means a folder or an absent path answers Missing instead of failing on
    // open.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return TkmLoadResult::Missing;
    // Components that open while the template is read find the files it
    // names relative to its own folder.
    const QString previous = FileName;
    FileName = fileName;
    const TkmLoadResult result = LoadFromStream(file);
    // Unreadable, Refused, Empty and Missing all restore the previous name. For Refused, this
    // overwrites the "Untitled" that DiscardTemplate has just set.
    if (!IsLoaded(result))
        FileName = previous;
    return result;
}

void TkmReportDocument::SaveToFile(const QString& fileName)
{
    saveAtomically(fileName, [this](QIODevice& device) { SaveToStream(device); });
}

void TkmReportDocument::SaveToXmlForm(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Strips the last suffix and its dot: "dir/a.kmf" gives "dir/a" and so the target "dir/a.km3";
    // a name without a suffix is used whole.
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    const QString target = base + QStringLiteral(".km3");
    // SaveToStream and SavePagesToStream both branch on WriteXmlForm to write XML instead of the
    // binary form.
    const km::ScopedValue<bool> xmlForm(WriteXmlForm, true);
    saveAtomically(target, [this](QIODevice& device) { SaveToStream(device); });
}

TkmLoadResult TkmReportDocument::LoadTemplate(const QString& fileName, QStringList& description, QImage& picture,
                                              bool loadPages)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return TkmLoadResult::Missing;
    // A template with description has no version byte of its own and is always read at the current
    // stream version.
    km::StreamReader s(file, km::kCurrentStreamVersion);
    QStringList lines;
    s.ReadMemo(lines);
    // Absolute file offset where the picture ends and the template body begins, as patched in by
    // SaveTemplate.
    const std::int32_t pictureEnd = s.ReadInteger();
    const bool hasPicture = s.ReadByte() != 0;
    // The offset may not point back into the header or past the end of the file: in a 5000-byte
    // file, 6000 raises StreamError.
    if (pictureEnd < s.pos() || pictureEnd > s.size())
        throw km::StreamError(QStringLiteral("Damaged template description in %1").arg(fileName));
    QImage image;
    if (hasPicture)
        image.loadFromData(s.ReadBytes(pictureEnd - s.pos()), "BMP");
    // Only this branch hands back the description and picture; with loadPages the caller's
    // arguments are left unchanged.
    if (!loadPages) {
        description = lines;
        picture = image;
        return TkmLoadResult::Loaded;
    }
    // Positions the stream at the template body whether or not picture bytes were read.
    s.seek(pictureEnd);
    return ShowLoadProblems(LoadPagesFromStream(s));
}

void TkmReportDocument::SaveTemplate(const QString& fileName, const QStringList& description, const QImage& picture)
{
    saveAtomically(fileName, [&](QIODevice& device) {
        km::StreamWriter s(device);
        s.WriteMemo(description);
        // The picture end is not known until the BMP has been written, so a zero is written first
        // and patched once the end is known.
        const qint64 placeholder = s.pos();
        s.WriteInteger(0);
        s.WriteByte(picture.isNull() ? 0 : 1);
        if (!picture.isNull()) {
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "BMP");
            s.WriteBytes(bmp);
        }
        const qint64 end = s.pos();
        s.seek(placeholder);
        s.WriteInteger(static_cast<std::int32_t>(end));
        s.seek(end);
        SavePagesToStream(s);
    });
}

void TkmReportDocument::LoadPrepared(const QString& fileName)
{
    QFile file(fileName);
    // Unlike the template loads, which answer Missing, a prepared report that cannot be opened
    // raises.
    if (!file.open(QIODevice::ReadOnly))
        throw km::Error(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    PreparedPages.LoadFromStream(file);
    // BuiltHere is cleared whenever the prepared pages come from a file.
    BuiltHere = false;
}

void TkmReportDocument::SavePrepared(const QString& fileName)
{
    saveAtomically(fileName, [this](QIODevice& device) { PreparedPages.SaveToStream(device); });
}
