/*
 * The combo box lists the recently used names first, then every installed family, sorted and
 * without duplicates. TkmFontMru holds the recent names and reads and writes them through a
 * QSettings opened for each use under the organisation name and the MRU key. Refill rebuilds the
 * items and reloads the store when recent fonts are shown. A user activation reaches chosen, which
 * moves the font to the top, saves, refills and emits fontChosen. ShowFont only displays a name,
 * with signals blocked.
 */
#include "designer/controls/FontComboBox.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QSettings>
#include <QStyledItemDelegate>

#include <memory>

namespace {

// Draws a line under the last recently used font.
class MruDelegate : public QStyledItemDelegate {
public:
    explicit MruDelegate(const TkmFontComboBox& box) : QStyledItemDelegate(const_cast<TkmFontComboBox*>(&box)), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Only the last recent row gets the line. With no recent fonts the count is 0, and row −1
        // never matches.
        if (index.row() == box_.MruCount() - 1) {
            painter->setPen(option.palette.color(QPalette::Dark));
            painter->drawLine(option.rect.left(), option.rect.bottom() - 1, option.rect.right(), option.rect.bottom() - 1);
        }
    }

private:
    const TkmFontComboBox& box_;
};

}  // namespace

void TkmFontMru::Load(QSettings& settings, const QStringList& installed)
{
    names_.clear();
    // Reading from slot 4 down to slot 0 and prepending each name leaves slot 0 first. A duplicate
    // or uninstalled name instead has its slot and its type cleared in the store.
    for (int n = kCapacity - 1; n >= 0; --n) {
        const QString key = QStringLiteral("Font%1").arg(n);
        const QString name = settings.value(key).toString();
        if (name.isEmpty())
            continue;
        if (installed.contains(name, Qt::CaseInsensitive) && !names_.contains(name, Qt::CaseInsensitive)) {
            names_.prepend(name);
        } else {
            settings.setValue(key, QString());
            settings.setValue(QStringLiteral("FontType%1").arg(n), 0);
        }
    }
}

void TkmFontMru::Choose(const QString& name)
{
    // Empty names are ignored, and a name already at the top needs no change.
    if (name.isEmpty() || (!names_.isEmpty() && names_.front() == name))
        return;
    names_.removeAll(name);
    names_.prepend(name);
    while (names_.size() > kCapacity)
        names_.removeLast();
}

void TkmFontMru::Save(QSettings& settings) const
{
    // All five slots are written, so the slots beyond the list are emptied.
    for (int n = 0; n < kCapacity; ++n) {
        const bool used = n < names_.size();
        settings.setValue(QStringLiteral("Font%1").arg(n), used ? names_.at(n) : QString());
        // Every font here is scalable: the TrueType bit (4).
        settings.setValue(QStringLiteral("FontType%1").arg(n), used ? 4 : 0);
    }
}

TkmFontComboBox::TkmFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("FontComboBox"));
    setEditable(false);
    setFixedWidth(150);
    setMaxVisibleItems(12);
    setItemDelegate(new MruDelegate(*this));
    families_ = QFontDatabase::families();
    families_.sort(Qt::CaseInsensitive);
    families_.removeDuplicates();
    connect(this, &QComboBox::activated, this, &TkmFontComboBox::chosen);
    Refill();
}

QSettings* TkmFontComboBox::settings() const
{
    // The caller owns the returned object; the callers here wrap it in unique_ptr.
    return new QSettings(QCoreApplication::organizationName(), key_);
}

void TkmFontComboBox::SetShowMRU(bool show)
{
    showMru_ = show;
    Refill();
}

void TkmFontComboBox::SetMRURegKey(const QString& key)
{
    key_ = key.isEmpty() ? QStringLiteral("MRUFont") : key;
    Refill();
}

void TkmFontComboBox::Refill()
{
    const QString current = currentText();
    // Signals are blocked so that clearing and refilling do not emit the combo's index signals.
    const QSignalBlocker blocker(this);
    clear();
    if (showMru_) {
        const std::unique_ptr<QSettings> store(settings());
        mru_.Load(*store, families_);
    }
    QStringList items = showMru_ ? mru_.Names() : QStringList();
    items += families_;
    for (const QString& family : items) {
        addItem(family);
        setItemData(count() - 1, QFont(family, 10), Qt::FontRole);
    }
    // The old selection is looked up among the installed families and shifted past the recent
    // rows. With 3 recent fonts and the font at family index 7, row 10 is selected; an unknown
    // font selects row 0.
    const int at = static_cast<int>(families_.indexOf(current));
    setCurrentIndex(at >= 0 ? at + MruCount() : 0);
}

void TkmFontComboBox::ShowFont(const QString& name)
{
    const QSignalBlocker blocker(this);
    const int at = static_cast<int>(families_.indexOf(name));
    setPlaceholderText(at >= 0 ? QString() : name);
    // Index −1 leaves the combo empty, so the placeholder shows the name of the uninstalled font.
    setCurrentIndex(at >= 0 ? at + MruCount() : -1);
}

void TkmFontComboBox::chosen(int index)
{
    const QString name = itemText(index);
    // Row 0 is either the top recent font or, when none are shown, the first family, and choosing
    // it leaves the list as it is. After the refill, row 0 holds the chosen name.
    if (index > 0 && showMru_) {
        mru_.Choose(name);
        const std::unique_ptr<QSettings> store(settings());
        mru_.Save(*store);
        Refill();
        setCurrentIndex(0);
    }
    emit fontChosen(name);
}
