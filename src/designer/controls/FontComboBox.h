#pragma once

#include <QComboBox>
#include <QStringList>

class QSettings;

// The recently used fonts of the font chooser: at most five names, the
// latest first, kept per user as "Font0" to "Font4" with "FontType0" to
// "FontType4" under the key "MRUFont".
class TkmFontMru {
public:
    static constexpr int kCapacity = 5;

    const QStringList& Names() const { return names_; }
    // Reads the stored names that name an installed font ("Font4" first,
    // each inserted at the top); names of fonts no longer installed are
    // erased from the store.
    void Load(QSettings& settings, const QStringList& installed);
    // A chosen font goes to the top (moved there when already listed);
    // a sixth name drops the oldest.
    void Choose(const QString& name);
    void Save(QSettings& settings) const;

private:
    QStringList names_;
};

// A read-only font chooser: the recently used fonts head the list above a
// line, then every font in sorted order, each name shown in its own face.
class TkmFontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TkmFontComboBox(QWidget* parent = nullptr);

    bool ShowMRU() const { return showMru_; }
    void SetShowMRU(bool show);
    // The settings key of the recently used fonts; empty restores "MRUFont".
    void SetMRURegKey(const QString& key);
    QString MRURegKey() const { return key_; }
    const TkmFontMru& Mru() const { return mru_; }
    // Fills the list again (the fonts installed and the recently used ones).
    void Refill();
    // Shows the font without choosing it: its entry in the sorted list, or,
    // for a font not installed, its name greyed (none for an empty name).
    void ShowFont(const QString& name);
    // The number of recently used fonts heading the list.
    int MruCount() const { return showMru_ ? static_cast<int>(mru_.Names().size()) : 0; }

signals:
    void fontChosen(const QString& name);

private:
    void chosen(int index);
    QSettings* settings() const;

    bool showMru_ = true;
    QString key_ = QStringLiteral("MRUFont");
    TkmFontMru mru_;
    QStringList families_;
};
