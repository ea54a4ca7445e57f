// The faces of the dialog controls: which widget shows which control, how
// the state is shown and what the user's actions write back.

#include "gui/ControlFace.h"

#include "dialogs/ButtonControls.h"
#include "dialogs/DBLookupControl.h"
#include "dialogs/DateEditControl.h"
#include "dialogs/EditControls.h"
#include "dialogs/LabelControl.h"
#include "dialogs/ListControls.h"
#include "gui/DateFormats.h"
#include "platform/Locale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

class LabelFace : public TkmControlFaceBase {
public:
    // QLabel has no click signal, so clicks come from mouse releases.
    LabelFace(TkmLabelControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QLabel(parent), binding), label_(c)
    {
        ClickOnMouseRelease();
    }

protected:
    void Show() override
    {
        auto* w = static_cast<QLabel*>(Widget());
        w->setText(label_.DisplayText());
        w->setWordWrap(label_.WordWrap);
        // Alignment 1 is right, 2 is centred and any other value is left; text always sits at the
        // top.
        const Qt::Alignment h = label_.Alignment == 1   ? Qt::AlignRight
                                : label_.Alignment == 2 ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        w->setAlignment(h | Qt::AlignTop);
        w->setContentsMargins(0, 0, 0, 0);
        w->setIndent(0);
    }

private:
    TkmLabelControl& label_;
};

class EditFace : public TkmControlFaceBase {
public:
    EditFace(TkmEditControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QLineEdit(parent), binding), edit_(c)
    {
        auto* w = static_cast<QLineEdit*>(Widget());
        // textEdited fires only on typing, not on the setText in Show, so the widget does not
        // write back what the control just gave it.
        connect(w, &QLineEdit::textEdited, this,
                [this](const QString& text) { FromUser([&] { edit_.AssignProperty(QStringLiteral("Text"), text); }); });
        ClickOnMouseRelease();
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QLineEdit*>(Widget());
        // Set only on a difference, so the cursor is not reset on each refresh.
        if (w->text() != edit_.Text)
            w->setText(edit_.Text);
        w->setReadOnly(edit_.ReadOnly);
    }

private:
    TkmEditControl& edit_;
};

// Line breaks in the control are CR LF, in the widget LF.
QString toWidgetText(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

class MemoFace : public TkmControlFaceBase {
public:
    MemoFace(TkmMemoControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QPlainTextEdit(parent), binding), memo_(c)
    {
        auto* w = static_cast<QPlainTextEdit*>(Widget());
        // The widget's LF breaks are turned back into the control's CR LF, so "a\nb" is stored as
        // "a\r\nb".
        connect(w, &QPlainTextEdit::textChanged, this, [this, w] {
            FromUser([&] {
                memo_.AssignProperty(QStringLiteral("Text"),
                                     w->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
            });
        });
        ClickOnMouseRelease();
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QPlainTextEdit*>(Widget());
        const QString text = toWidgetText(memo_.Text);
        if (w->toPlainText() != text)
            w->setPlainText(text);
        w->setReadOnly(memo_.ReadOnly);
    }

private:
    TkmMemoControl& memo_;
};

class ButtonFace : public TkmControlFaceBase {
public:
    ButtonFace(TkmButtonControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QPushButton(parent), binding), button_(c)
    {
        // The button's own click signal runs the control's click script.
        connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, this, [this] { RunClick(); });
    }

protected:
    void Show() override
    {
        auto* w = static_cast<QPushButton*>(Widget());
        w->setText(button_.Caption);
        w->setDefault(button_.Default);
    }

private:
    TkmButtonControl& button_;
};

// A check box or radio button that answers clicks anywhere in its box, as
// the desktop's do (Qt's answer only on the mark and the caption).
template <class Base>
class WholeBoxButton : public Base {
public:
    using Base::Base;

protected:
    // Any point in the widget counts as a hit, not just the mark and caption.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

template <class Button>
class CheckFace : public TkmControlFaceBase {
public:
    CheckFace(TkmCheckControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new Button(parent), binding), check_(c)
    {
        auto* w = static_cast<Button*>(Widget());
        // Qt emits toggled before clicked, so the control already holds the new state when its
        // click script runs.
        connect(w, &QAbstractButton::toggled, this, [this](bool on) { FromUser([&] { check_.SetChecked(on); }); });
        connect(w, &QAbstractButton::clicked, this, [this] { RunClick(); });
    }

protected:
    void Show() override
    {
        auto* w = static_cast<Button*>(Widget());
        w->setText(check_.Caption);
        // The caption on the left of the mark.
        w->setLayoutDirection(check_.Alignment == 0 ? Qt::RightToLeft : Qt::LeftToRight);
        // A script may clear every radio button of a page.
        const bool exclusive = w->autoExclusive();
        // While exclusive, Qt would not let the last checked radio button of a group be unchecked.
        // Exclusivity is therefore dropped for the set and restored afterwards.
        w->setAutoExclusive(false);
        w->setChecked(check_.Checked);
        w->setAutoExclusive(exclusive);
    }

private:
    TkmCheckControl& check_;
};

class ListBoxFace : public TkmControlFaceBase {
public:
    ListBoxFace(TkmListBoxControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QListWidget(parent), binding), list_(c)
    {
        auto* w = static_cast<QListWidget*>(Widget());
        connect(w, &QListWidget::currentRowChanged, this,
                [this](int row) { FromUser([&] { list_.SetItemIndex(row); }); });
        connect(w, &QListWidget::itemClicked, this, [this] { RunClick(); });
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QListWidget*>(Widget());
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->item(i)->text();
        // The list is rebuilt only when the texts differ, so an unchanged list keeps its scroll
        // position.
        if (shown != list_.Items) {
            w->clear();
            w->addItems(list_.Items);
        }
        w->setCurrentRow(list_.ItemIndex);
        // With ItemIndex below zero nothing is current, and any leftover selection is cleared as
        // well.
        if (list_.ItemIndex < 0)
            w->clearSelection();
    }

private:
    TkmListBoxControl& list_;
};

// A drop-down list that only chooses: Delete and Backspace leave no item
// chosen.
class ComboBoxFace : public TkmControlFaceBase {
public:
    ComboBoxFace(TkmComboBoxControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QComboBox(parent), binding), combo_(c)
    {
        auto* w = static_cast<QComboBox*>(Widget());
        w->installEventFilter(this);
        connect(w, &QComboBox::currentIndexChanged, this, [this](int index) {
            FromUser([&] {
                // For the editable style, an index of -1 is not written back; the typed text
                // reaches the control through editTextChanged instead.
                if (combo_.Style == csDropDown && index < 0)
                    return;
                combo_.SetItemIndex(index);
            });
        });
        connect(w, &QComboBox::editTextChanged, this, [this](const QString& text) {
            FromUser([&] {
                if (combo_.Style == csDropDown)
                    combo_.SetEditText(text);
            });
        });
        connect(w, &QComboBox::activated, this, [this] { RunClick(); });
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QComboBox*>(Widget());
        w->setEditable(combo_.Style == csDropDown);
        QStringList shown;
        // Items are shown through DisplayPart, and the widget is rebuilt only when that shown list
        // differs.
        for (const QString& item : combo_.Items)
            shown << combo_.DisplayPart(item);
        QStringList present;
        for (int i = 0; i < w->count(); ++i)
            present << w->itemText(i);
        if (present != shown) {
            w->clear();
            w->addItems(shown);
        }
        w->setCurrentIndex(combo_.ItemIndex);
        if (combo_.Style == csDropDown)
            w->setEditText(combo_.EditText);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only for the choose-only style: Delete and Backspace clear the choice and the key is
        // consumed. The index is written to the control directly, not through FromUser.
        if (watched == Widget() && event->type() == QEvent::KeyPress && combo_.Style == csDropDownList) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                combo_.SetItemIndex(-1);
                return true;
            }
        }
        return TkmControlFaceBase::eventFilter(watched, event);
    }

private:
    TkmComboBoxControl& combo_;
};

QDate toQDate(double value)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // A value that cannot be decoded gives an invalid date.
    if (!km::datetime::decode(value, y, m, d, h, n, s, ms))
        return QDate();
    return QDate(y, m, d);
}

class DateEditFace : public TkmControlFaceBase {
public:
    DateEditFace(TkmDateEditControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QDateEdit(parent), binding), date_(c)
    {
        auto* w = static_cast<QDateEdit*>(Widget());
        w->setCalendarPopup(true);
        w->setMinimumDate(QDate(100, 1, 1));
        connect(w, &QDateEdit::dateChanged, this, [this](QDate date) {
            FromUser([&] {
                // The picker changes the day and keeps the time of day.
                const double time = date_.Date - std::trunc(date_.Date);
                date_.SetDate(km::datetime::encode(date.year(), date.month(), date.day()) + time);
            });
        });
        ClickOnMouseRelease();
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QDateEdit*>(Widget());
        const km::FormatSettings& fs = km::FormatSettings::current();
        // DateFormat 1 uses the long date format; any other value uses the short one.
        w->setDisplayFormat(QtDateFormat(date_.DateFormat == 1 ? fs.longDateFormat : fs.shortDateFormat));
        w->setDate(toQDate(date_.Date));
    }

private:
    TkmDateEditControl& date_;
};

class LookupFace : public TkmControlFaceBase {
public:
    LookupFace(TkmDBLookupControl& c, QWidget* parent, Binding binding) : TkmControlFaceBase(c, new QComboBox(parent), binding), lookup_(c)
    {
        auto* w = static_cast<QComboBox*>(Widget());
        connect(w, &QComboBox::currentIndexChanged, this, [this](int index) {
            FromUser([&] {
                // The index refers to entries_ as Show last filled it; indices outside it write
                // nothing.
                if (index >= 0 && index < entries_.size())
                    lookup_.SetKeyValue(entries_.at(index).Key);
            });
        });
        connect(w, &QComboBox::activated, this, [this] { RunClick(); });
    }

protected:
    bool ColourIsPanel() const override { return true; }
    void Show() override
    {
        auto* w = static_cast<QComboBox*>(Widget());
        // The entries are fetched and the list rebuilt on every refresh, with the current index
        // set from ChosenEntry.
        entries_ = lookup_.Entries();
        w->clear();
        for (const TkmDBLookupControl::Entry& e : entries_)
            w->addItem(e.Text);
        w->setCurrentIndex(lookup_.ChosenEntry(entries_));
    }

private:
    TkmDBLookupControl& lookup_;
    QList<TkmDBLookupControl::Entry> entries_;
};

using Binding = TkmControlFaceBase::Binding;

template <class Face, class Control>
std::unique_ptr<TkmControlFaceBase> make(TkmStdControl& control, QWidget* parent, Binding binding)
{
    // Gives null when the control is not of this class, so CreateControlFace moves on to the next
    // maker.
    auto* typed = dynamic_cast<Control*>(&control);
    return typed ? std::make_unique<Face>(*typed, parent, binding) : nullptr;
}

}  // namespace

std::unique_ptr<TkmControlFaceBase> CreateControlFace(TkmStdControl& control, QWidget* parent, Binding binding)
{
    using Maker = std::unique_ptr<TkmControlFaceBase> (*)(TkmStdControl&, QWidget*, Binding);
    // Tried in order, and the first maker whose cast succeeds builds the face.
    static const Maker makers[] = {
        make<LabelFace, TkmLabelControl>,
        make<EditFace, TkmEditControl>,
        make<MemoFace, TkmMemoControl>,
        make<ButtonFace, TkmButtonControl>,
        make<CheckFace<WholeBoxButton<QRadioButton>>, TkmRadioButtonControl>,
        make<CheckFace<WholeBoxButton<QCheckBox>>, TkmCheckBoxControl>,
        make<ListBoxFace, TkmListBoxControl>,
        make<ComboBoxFace, TkmComboBoxControl>,
        make<DateEditFace, TkmDateEditControl>,
        make<LookupFace, TkmDBLookupControl>,
    };
    for (Maker maker : makers) {
        if (std::unique_ptr<TkmControlFaceBase> face = maker(control, parent, binding)) {
            // The new face is refreshed at once so the widget shows the control's state. A control
            // of no listed class yields null, and the renderer then draws nothing.
            face->Refresh();
            return face;
        }
    }
    return nullptr;
}
