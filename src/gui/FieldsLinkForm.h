#pragma once

#include "gui/ModalForm.h"

class QLineEdit;
class QListWidget;
class TkmADOTable;

// The master fields of a table: pairs of a field of the table and a field
// of its master dataset. The table's index fields are linked in index
// order (only the first one not yet linked can be chosen); a table without
// an index offers all its fields.
class TkmADOFieldsLinkForm : public TkmModalForm {
    Q_OBJECT
public:
    explicit TkmADOFieldsLinkForm(TkmADOTable& table, QWidget* parent = nullptr);

    // The link text ("Detail=Master;..." or "Field" when the names agree).
    QString Links() const { return links_; }

private:
    void add();
    void clear();
    void fill();

    TkmADOTable& table_;
    QStringList detailFields_;
    QStringList masterFields_;
    bool indexOrder_ = false;
    QString links_;
    QListWidget* detailL_;
    QListWidget* masterL_;
    QListWidget* joinedL_;
};
