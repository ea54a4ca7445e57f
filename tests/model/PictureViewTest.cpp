/*
 * Exercises TkmPictureView's persistence and scripting surface. It covers the binary record
 * written by recordOf and read back by readInto, damaged and old records, the Flags, BlobType and
 * Picture properties, LOADFROMFILE, BLOB field loading, and XML attributes. Each kind in kGraphics
 * goes through the same round trip with freshly generated bytes. Tests that install an expression
 * evaluator on the global engine use the PictureProperties fixture, whose TearDown removes it
 * again.
 */
#include "data/Components.h"
#include "data/KmDataset.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "platform/Error.h"
#include "script/Globals.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using kmtest::dwords;
using kmtest::encodedImage;
using kmtest::words;

QImage redImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// This is a 10 x 10 Windows metafile built from three records. It serves both as a kGraphics case
// and as the file a.wmf below.
QByteArray smallWmf()
{
    kmtest::WmfBuilder b;
    b.record(0x020B, words({0, 0})).record(0x020C, words({10, 10})).record(0x041B, words({8, 8, 2, 2}));
    return b.build(QRect(0, 0, 10, 10), 96);
}

QByteArray smallEmf()
{
    kmtest::EmfBuilder b;
    b.record(43, dwords({2, 2, 8, 8}));
    return b.build(QSize(10, 10));
}

// data is a plain function pointer. The captureless lambdas in kGraphics convert to it, so each
// call builds fresh bytes.
struct GraphicCase {
    const char* name;
    TkmGraphicKind kind;
    QByteArray (*data)();
};

const GraphicCase kGraphics[] = {
    {"bitmap", TkmGraphicKind::Bitmap, [] { return encodedImage(redImage(4, 2), "BMP"); }},
    {"jpeg", TkmGraphicKind::Jpeg, [] { return encodedImage(redImage(8, 8), "JPEG"); }},
    {"icon", TkmGraphicKind::Icon, [] { return encodedImage(redImage(16, 16), "ICO"); }},
    {"wmf", TkmGraphicKind::Metafile, smallWmf},
    {"emf", TkmGraphicKind::Metafile, smallEmf},
};

class PictureRecord : public ::testing::TestWithParam<GraphicCase> {};

TEST_P(PictureRecord, RoundTripsByteForByte)
{
    const GraphicCase& c = GetParam();
    const QByteArray data = c.data();
    TkmPictureView view;
    view.Name = QStringLiteral("Picture1");
    view.PlaceAt(10, 20, 100, 50);
    // btICO is set for every kind, independent of the graphic, to show that the BLOB type is
    // stored as a byte of its own.
    view.BlobType = btICO;
    view.Picture.Assign(c.kind, data);
    // Every case must decode before the records are compared, otherwise the round trip would test
    // only an empty picture.
    ASSERT_FALSE(view.Picture.Empty()) << c.name << " does not decode";
    const QByteArray record = kmtest::recordOf(view);
    // The record ends with the kind, the BLOB type, the end position and the
    // graphic's stored form.
    const QByteArray tail = QByteArray(1, static_cast<char>(c.kind)) + QByteArray(1, static_cast<char>(btICO)) +
                            dwords({record.size()}) + data;
    // Because the record is written from offset 0, its end position equals its own size and points
    // just past the graphic bytes.
    EXPECT_TRUE(record.endsWith(tail));

    TkmPictureView copy;
    kmtest::readInto(copy, record, km::kCurrentStreamVersion);
    EXPECT_EQ(copy.Picture.Kind(), c.kind);
    EXPECT_EQ(copy.Picture.Graphic()->Data(), data);
    EXPECT_EQ(copy.BlobType, btICO);
    // Writing the copy again must reproduce the original bytes, so nothing is lost or altered by
    // reading.
    EXPECT_EQ(kmtest::recordOf(copy), record);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureRecord, ::testing::ValuesIn(kGraphics),
                         [](const auto& info) { return std::string(info.param.name); });

// The record of an empty picture, with `extra` bytes before its end.
QByteArray emptyRecordWithGap(const QByteArray& extra, std::uint8_t kind)
{
    TkmPictureView view;
    view.Name = QStringLiteral("Picture1");
    QByteArray record = kmtest::recordOf(view);
    // An empty picture's record ends with the kind, the BLOB type and the end dword. chop(4)
    // removes the dword, which leaves the kind byte at size - 2.
    record.chop(4);
    record[record.size() - 2] = static_cast<char>(kind);
    // The new end counts its own dword and the extra bytes, so a reader seeking to it lands after
    // the junk. For example, a 60-byte remainder plus "junk" gives 60 + 4 + 4 = 68.
    return record + dwords({record.size() + 4 + extra.size()}) + extra;
}

TEST(PictureRecordRead, ReadingResumesAtTheEndPositionWhateverTheKind)
{
    // For both kind values the reader must seek to the end position instead of parsing the junk.
    // The bitmap assigned before reading is replaced by no graphic.
    for (const std::uint8_t kind : {0, 9}) {
        TkmPictureView view;
        view.Picture.Assign(TkmGraphicKind::Bitmap, encodedImage(redImage(2, 2), "BMP"));
        kmtest::readInto(view, emptyRecordWithGap(QByteArray("junk"), kind), km::kCurrentStreamVersion);
        EXPECT_FALSE(view.Picture.HasGraphic()) << int(kind);
    }
}

TEST(PictureRecordRead, AnEndOutsideTheStreamIsDamage)
{
    TkmPictureView view;
    view.Name = QStringLiteral("Picture1");
    QByteArray record = kmtest::recordOf(view);
    // There are three bad end positions: one past the last byte, 3 (which lies before the end
    // field itself), and -1. Each must raise StreamError.
    for (const std::int64_t end : {std::int64_t(record.size()) + 1, std::int64_t(3), std::int64_t(-1)}) {
        QByteArray damaged = record;
        damaged.replace(record.size() - 4, 4, dwords({end}));
        kmtest::ReadBuffer in(damaged);
        km::StreamReader r(in.device());
        TkmPictureView reader;
        EXPECT_THROW(reader.ReadRecord(r), km::StreamError) << end;
    }
}

TEST(PictureRecordRead, OldRecordsHaveNoBlobType)
{
    TkmPictureView view;
    view.Name = QStringLiteral("Picture1");
    QByteArray record = kmtest::recordOf(view);
    // In an empty picture's record the last six bytes are the kind, the BLOB type and the end
    // dword. baseSize is everything before them.
    const qsizetype baseSize = record.size() - 6;
    // Record version 1.0: no band alignment, no BLOB type.
    QByteArray old = record.left(baseSize - 1);
    // Byte 2 + 8 + 1 = 11 is set to 1, which the reader reports as VersionMajor. With that version
    // it expects neither the alignment byte dropped by left(baseSize - 1) nor a BLOB type.
    old[2 + 8 + 1] = 1;
    // A zero kind byte and a fresh end position, counting its own four bytes, complete the
    // old-style record.
    old.append('\0');
    old += dwords({old.size() + 4});
    TkmPictureView reader;
    // This is preset so that consuming a BLOB type byte would visibly change it.
    reader.BlobType = btWMF;
    kmtest::readInto(reader, old, km::kCurrentStreamVersion);
    EXPECT_EQ(reader.BlobType, btWMF);
    EXPECT_EQ(reader.VersionMajor, 1);
}

class PictureProperties : public ::testing::Test {
protected:
    // The engine is global, so clearing EvaluateExpression keeps the file test's evaluator out of
    // other tests.
    void TearDown() override { Engine().EvaluateExpression = nullptr; }
};

TEST_F(PictureProperties, FlagsAndBlobType)
{
    TkmPictureView view;
    EXPECT_EQ(view.Flags, 5);
    EXPECT_EQ(view.ObjKind, okPicture);
    // Property names match regardless of case. After these three assignments, Flags holds the
    // centre bit alone.
    view.AssignProperty(QStringLiteral("Center"), true);
    view.AssignProperty(QStringLiteral("KEEPASPECT"), false);
    view.AssignProperty(QStringLiteral("Stretched"), false);
    EXPECT_EQ(view.Flags, flPictureCenter);
    EXPECT_TRUE(view.ReadProperty(QStringLiteral("center")).toBool());
    EXPECT_FALSE(view.ReadProperty(QStringLiteral("KeepAspect")).toBool());
    view.AssignProperty(QStringLiteral("BlobType"), 1);
    EXPECT_EQ(view.ReadProperty(QStringLiteral("BLOBTYPE")).toInt(), 1);
    const TkmPropRec* blobType = view.FindProperty(QStringLiteral("BlobType"));
    ASSERT_NE(blobType, nullptr);
    // The enum names follow numeric order, and the script constant btWMF is 3, its index in this
    // list.
    EXPECT_EQ(blobType->EnumNames, QStringList({"btBMP", "btJPG", "btICO", "btWMF"}));
    EXPECT_EQ(view.FindProperty(QStringLiteral("DataField"))->PropType, 321);
    EXPECT_EQ(km::script::Globals().ScriptConstants.GetVariable(QStringLiteral("btWMF")).toInt(), 3);
}

TEST_F(PictureProperties, PictureCopiesTheGraphicOfAnotherPictureObject)
{
    TkmPage page;
    // Both views sit on one page, where the target looks up the source by ObjectId.
    auto* source = static_cast<TkmPictureView*>(page.Add(std::make_unique<TkmPictureView>()));
    auto* target = static_cast<TkmPictureView*>(page.Add(std::make_unique<TkmPictureView>()));
    source->ObjectId = 4711;
    source->Picture.Assign(TkmGraphicKind::Jpeg, encodedImage(redImage(8, 8), "JPEG"));
    // Reading Picture yields the view's ObjectId rather than image data, so the value can be
    // assigned to another view's Picture.
    EXPECT_EQ(source->ReadProperty(QStringLiteral("Picture")).toInt(), 4711);
    target->AssignProperty(QStringLiteral("PICTURE"), 4711);
    EXPECT_EQ(target->Picture.Kind(), TkmGraphicKind::Jpeg);
    EXPECT_EQ(target->Picture.Graphic()->Data(), source->Picture.Graphic()->Data());
    // An id that no object on the page has raises km::Error.
    EXPECT_THROW(target->AssignProperty(QStringLiteral("PICTURE"), 999999), km::Error);
}

TEST_F(PictureProperties, LoadFromFileFollowsTheExtension)
{
    // LOADFROMFILE's argument passes through the evaluator, and this identity evaluator returns
    // the path text unchanged.
    Engine().EvaluateExpression = [](const QString& e) { return km::Variant(e); };
    QTemporaryDir dir;
    // This writes the file and returns its full path. The extension decides the kind regardless of
    // case, as a.JPG shows.
    const auto write = [&dir](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    struct FileCase {
        const char* name;
        QByteArray data;
        TkmGraphicKind kind;
    };
    const FileCase cases[] = {
        {"a.bmp", encodedImage(redImage(3, 3), "BMP"), TkmGraphicKind::Bitmap},
        {"a.JPG", encodedImage(redImage(3, 3), "JPEG"), TkmGraphicKind::Jpeg},
        {"a.ico", encodedImage(redImage(16, 16), "ICO"), TkmGraphicKind::Icon},
        {"a.wmf", smallWmf(), TkmGraphicKind::Metafile},
        {"a.emf", smallEmf(), TkmGraphicKind::Metafile},
    };
    TkmPictureView view;
    for (const FileCase& c : cases) {
        view.CallMethod(QStringLiteral("LOADFROMFILE"), write(c.name, c.data), {}, {});
        EXPECT_EQ(view.Picture.Kind(), c.kind) << c.name;
        EXPECT_EQ(view.Picture.Graphic()->Data(), c.data) << c.name;
    }
    // Pictures of other formats become bitmaps.
    view.CallMethod(QStringLiteral("LOADFROMFILE"), write("b.png", encodedImage(redImage(5, 4), "PNG")), {}, {});
    EXPECT_EQ(view.Picture.Kind(), TkmGraphicKind::Bitmap);
    // The 5-pixel width shows that the image itself survives the conversion to a bitmap.
    EXPECT_EQ(view.Picture.Graphic()->Width(), 5);
    // A file that does not exist, or no name, leaves the picture empty.
    view.CallMethod(QStringLiteral("LOADFROMFILE"), dir.filePath(QStringLiteral("missing.bmp")), {}, {});
    EXPECT_FALSE(view.Picture.HasGraphic());
    // A graphic is assigned first so that the empty-name call has something to clear.
    view.Picture.Assign(TkmGraphicKind::Bitmap, cases[0].data);
    view.CallMethod(QStringLiteral("LOADFROMFILE"), QString(), {}, {});
    EXPECT_FALSE(view.Picture.HasGraphic());
}

TEST(PictureBlob, DecodedAsTheBlobTypeSays)
{
    TkmPictureView view;
    view.Picture.Assign(TkmGraphicKind::Bitmap, encodedImage(redImage(2, 2), "BMP"));
    // The earlier bitmap does not matter: BlobType decides the kind, so the JPEG bytes become a
    // Jpeg picture 6 wide.
    view.BlobType = btJPG;
    const QByteArray jpeg = encodedImage(redImage(6, 6), "JPEG");
    view.LoadFromBlob(jpeg);
    EXPECT_EQ(view.Picture.Kind(), TkmGraphicKind::Jpeg);
    EXPECT_EQ(view.Picture.Graphic()->Width(), 6);
    // An empty BLOB removes the graphic rather than keeping the last one.
    view.LoadFromBlob(QByteArray());
    EXPECT_FALSE(view.Picture.HasGraphic());
}

TEST(PictureBlob, BitmapFieldsMayLeadWithAGraphicHeader)
{
    const QByteArray bmp = encodedImage(redImage(3, 2), "BMP");
    TkmPictureView view;
    view.BlobType = btBMP;
    // A 4-byte header and a dword length come before the bitmap, but only the bitmap is kept as
    // the stored form.
    view.LoadFromBlob(kmtest::bytes({1, 0, 0, 1}) + dwords({bmp.size()}) + bmp);
    EXPECT_EQ(view.Picture.Graphic()->Data(), bmp);
    // A bare bitmap without its file header is accepted too.
    view.LoadFromBlob(kmtest::solidDib(3, 2, qRgb(255, 0, 0)));
    EXPECT_EQ(view.Picture.Kind(), TkmGraphicKind::Bitmap);
    EXPECT_EQ(view.Picture.Graphic()->ToImage().pixel(1, 1), qRgb(255, 0, 0));
}

TEST(PictureXml, AttributesAfterTheCommonOnes)
{
    // The dataset's owner is the dialog form, which is why the attribute reads DialogForm.Photos.
    TkmUserDataset table(&DialogForm());
    table.setObjectName(QStringLiteral("Photos"));
    TkmPictureView view;
    view.Name = QStringLiteral("Picture1");
    view.Flags = flPictureCenter;
    // These two bytes need not decode. The XML still writes them as uppercase hex, 01AB.
    view.Picture.Assign(TkmGraphicKind::Jpeg, QByteArray("\x01\xab", 2));
    // The memo names a Photos field whose name holds an ampersand. It is written as DataSet plus
    // DataField, with & escaped as &#38;.
    view.Memo = {QStringLiteral("[Photos.\"A&B\"]")};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    view.WriteXmlAttributes(out);
    const QString xml = QString::fromLatin1(out.data());
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<TkmPictureView Name=\"Picture1\"")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral(" Picture.Propdata=\"01AB\" DataSet=\"DialogForm.Photos\" "
                                            "DataField=\"A&#38;B\" Stretched=\"False\" Center=\"True\" "
                                            "KeepAspectRatio=\"False\"")))
        << xml.toStdString();
}

}  // namespace
