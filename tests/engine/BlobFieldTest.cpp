/*
 * Tests reading binary fields from SQLite. BlobFieldContent returns a field's raw bytes, nullopt
 * for an unknown field name, and a null array for a NULL value. A picture view printed over a
 * dataset field takes its picture from the current record. SetUp writes the table through its own
 * named connection, and the tests read it through the fixture's Query.
 */
#include "SqliteFixture.h"

#include "app/Report.h"
#include "engine/FieldAccess.h"
#include "data/KmDataset.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/PictureView.h"
#include "engine/ValueResolver.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QSqlQuery>

namespace {

// Photos in the shop: a JPEG, a null and a memo text.
class BlobFields : public kmtest::SqliteFixture {
protected:
    QByteArray jpeg;

    void SetUp() override
    {
        kmtest::SqliteFixture::SetUp();
        // The 6-pixel width is the one checked after printing.
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        jpeg = kmtest::encodedImage(image, "JPEG");
        const QString name = QStringLiteral("photos");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, photo BLOB, note TEXT)")));
            q.prepare(QStringLiteral("INSERT INTO photos VALUES (1, ?, 'first')"));
            q.addBindValue(jpeg);
            ASSERT_TRUE(q.exec());
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO photos VALUES (2, NULL, 'second')")));
        }
        QSqlDatabase::removeDatabase(name);
    }
};

TEST_F(BlobFields, RawContentOfBinaryFields)
{
    auto photos = Query(QStringLiteral("SELECT * FROM photos ORDER BY id"));
    EXPECT_EQ(BlobFieldContent(*photos, QStringLiteral("photo")), jpeg);
    EXPECT_EQ(BlobFieldContent(*photos, QStringLiteral("missing")), std::nullopt);
    photos->Next();
    // The field is found under a name in different case.
    const auto null = BlobFieldContent(*photos, QStringLiteral("PHOTO"));
    ASSERT_TRUE(null.has_value());
    // Record 2 stores NULL, so the field exists but holds a null array.
    EXPECT_TRUE(null->isNull());
}

TEST_F(BlobFields, PrintingAPictureLoadsItsField)
{
    auto photos = Query(QStringLiteral("SELECT * FROM photos ORDER BY id"));
    photos->Open();
    TkmDBDataSet source;
    source.SetDataSet(photos.get());
    TkmReport report;
    km::script::InstallReportEvaluation(report);
    TkmPictureView picture;
    // The picture starts as a BMP, so a JPEG after printing shows that the field was loaded.
    picture.Picture.Assign(TkmGraphicKind::Bitmap, kmtest::encodedImage(QImage(2, 2, QImage::Format_RGB32), "BMP"));
    picture.BlobType = btJPG;
    picture.BlobDataSet = &source;
    picture.BlobFieldName = QStringLiteral("photo");

    QByteArray page;
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter writer(buffer);
    picture.PrintTo(writer);
    EXPECT_EQ(picture.Picture.Kind(), TkmGraphicKind::Jpeg);
    EXPECT_EQ(picture.Picture.Graphic()->Width(), 6);
    // The written page ends with the stored JPEG bytes, unchanged.
    EXPECT_TRUE(page.endsWith(jpeg));

    photos->Next();
    picture.PrintTo(writer);
    EXPECT_FALSE(picture.Picture.HasGraphic()) << "a null field clears the picture";
    km::script::ForgetReportEvaluation(report);
}

}  // namespace
