#pragma once

#include "designer/ObjectInsertion.h"

#include <QString>
#include <QStringList>

#include <vector>

class TkmPage;
class TkmPages;

namespace km::design {

// What the insert-database-fields tool lays out: the dataset as references
// name it, its fields (their own names and their captions) and the choices
// of the insert-fields dialog.
struct FieldBlock {
    QString Dataset;
    QStringList Fields;
    QStringList Captions;  // one per field; an empty one shows the field's name
    bool Horizontal = true;
    bool Headers = false;
    bool Bands = false;
    QString DataSource;  // the master-data band's report dataset
    int SurfaceWidth = 0;
    int Grid = 4;
};

// The reference a data text object prints: "[" dataset "." "field" "]".
QString FieldReferenceText(const QString& dataset, const QString& field);

// Lays out a text object per field (with a bold caption before it when
// asked) from the page's top-left margin, in a row or a column; a row wider
// than the printable width is scaled down into it. With bands, a band
// under the block makes it repeat per record (a page header over the
// captions of a row). Returns the created objects, in creation order.
std::vector<TkmView*> InsertFieldBlock(TkmPages& pages, TkmPage& page, const FieldBlock& block,
                                       const TkmNewObjectDefaults& defaults);

}  // namespace km::design
