// The designer window's actions, menus and toolbars, the formatting
// commands of the text and frame toolbars, and the objects palette.

#include "designer/DesignerForm.h"

#include "designer/Icons.h"
#include "designer/PageTabs.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "platform/KmLocale.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using namespace km::design;

namespace {

// A formatting button of a toolbar: tag, icon, hint, checkable.
struct FormatButton {
    // Format tag passed to applyFormat; in the text bar -1, -2 and -3 stand for the three vertical
    // alignment buttons, and an entry without an icon is a separator whatever its tag.
    int Tag;
    // Icon name, also used in the action's object name after "fmt".
    const char* Icon;
    // Text id of the tooltip, looked up with LoadText.
    int Hint;
    bool Checkable;
};

// PortableText parsing reads key names such as "Ctrl+B" the same way on every platform.
QKeySequence sequence(const QString& text) { return QKeySequence(text, QKeySequence::PortableText); }

// A hint that parses entirely as an integer is a text id looked up with LoadText; any other text
// is shown as written, so "12" loads a text while "Query" stays literal.
QString addInHint(const TkmAddInObjectInfo& info)
{
    bool number = false;
    const int id = info.ButtonHint.toInt(&number);
    return number ? LoadText(id) : info.ButtonHint;
}

// Maps an add-in's class name to a built-in icon name; unknown classes get the generic add-in
// icon. Used only when the add-in supplies no picture.
QString addInIcon(const TkmAddInObjectInfo& info)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("TkmRichView"), QStringLiteral("tool-rich")},
        {QStringLiteral("TkmShapeView"), QStringLiteral("tool-shape")},
        {QStringLiteral("TkmADODatabase"), QStringLiteral("tool-database")},
        {QStringLiteral("TkmADOTable"), QStringLiteral("tool-table")},
        {QStringLiteral("TkmADOQuery"), QStringLiteral("tool-query")},
        {QStringLiteral("TkmLabelControl"), QStringLiteral("tool-label")},
        {QStringLiteral("TkmEditControl"), QStringLiteral("tool-edit")},
        {QStringLiteral("TkmMemoControl"), QStringLiteral("tool-memo")},
        {QStringLiteral("TkmButtonControl"), QStringLiteral("tool-button")},
        {QStringLiteral("TkmCheckBoxControl"), QStringLiteral("tool-checkbox")},
        {QStringLiteral("TkmRadioButtonControl"), QStringLiteral("tool-radio")},
        {QStringLiteral("TkmListBoxControl"), QStringLiteral("tool-listbox")},
        {QStringLiteral("TkmComboBoxControl"), QStringLiteral("tool-combobox")},
        {QStringLiteral("TkmDateEditControl"), QStringLiteral("tool-dateedit")},
        {QStringLiteral("TkmDBLookupControl"), QStringLiteral("tool-lookup")},
    };
    return icons.value(info.ClassName, QStringLiteral("tool-addin"));
}

}  // namespace

// Builds one action per entry of DesignerCommands, all disabled at first, and indexes them by
// command in actions_, which every later lookup by id relies on; triggering any of them calls
// RunCommand with its id.
void TkmDesignerForm::createActions()
{
    for (const TkmCommandInfo& info : DesignerCommands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setText(CommandCaption(info));
        if (info.Hint != 0)
            action->setToolTip(LoadText(info.Hint));
        if (info.Id == TkmCommand::Exit)
            action->setIconText(LoadText(53105));
        // An own icon wins, with the theme name as preference if given; a theme icon alone is used
        // only when the theme actually has it, leaving the action without an icon otherwise.
        if (info.Icon)
            action->setIcon(ThemeIcon(info.ThemeIcon ? QString::fromLatin1(info.ThemeIcon) : QString(),
                                      QString::fromLatin1(info.Icon)));
        else if (info.ThemeIcon && QIcon::hasThemeIcon(QString::fromLatin1(info.ThemeIcon)))
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(info.ThemeIcon)));
        // Shortcuts come as one semicolon-separated string with empty parts skipped:
        // "Ctrl+C;Ctrl+Insert" gives two key sequences.
        QList<QKeySequence> keys;
        for (const QString& key : QString::fromLatin1(info.Shortcuts).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keys << sequence(key);
        action->setShortcuts(keys);
        action->setCheckable(info.Checkable);
        action->setEnabled(false);
        // Editing keys act on the page only, so that the toolbar's boxes
        // keep their own Enter, Delete and clipboard keys.
        switch (info.Id) {
        case TkmCommand::Cut:
        case TkmCommand::Copy:
        case TkmCommand::Paste:
        case TkmCommand::Delete:
        case TkmCommand::SelectAll:
        case TkmCommand::EditObject:
        case TkmCommand::FieldList:
            // With this context and the surface as owner, these keys fire only while focus is in
            // the surface or one of its children; every other command is added to the window and
            // fires anywhere in it.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            surface_->addAction(action);
            break;
        default: addAction(action); break;
        }
        const TkmCommand id = info.Id;
        // The id is copied into the closure so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        actions_.insert(id, action);
    }
    // Ctrl+Enter opens the text editor of the selected object.
    auto* editText = new QAction(this);
    // Both the main Return key and the keypad Enter key are bound; the command acts only when
    // exactly one object is selected.
    editText->setShortcuts({sequence(QStringLiteral("Ctrl+Return")), sequence(QStringLiteral("Ctrl+Enter"))});
    editText->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(editText, &QAction::triggered, this, [this] {
        if (state_.Selection.Count() == 1)
            EditObject(true);
    });
    surface_->addAction(editText);
}

void TkmDesignerForm::createMenus()
{
    QMenu* file = menuBar()->addMenu(LoadText(53195));
    file->setObjectName(QStringLiteral("FileMenu"));
    QMenu* edit = menuBar()->addMenu(LoadText(53196));
    edit->setObjectName(QStringLiteral("EditMenu"));
    QMenu* tools = menuBar()->addMenu(LoadText(53197));
    tools->setObjectName(QStringLiteral("ToolsMenu"));
    QMenu* toolbars = tools->addMenu(LoadText(53177));
    QMenu* extra = tools->addMenu(LoadText(53178));
    QMenu* help = menuBar()->addMenu(LoadText(53198));
    help->setObjectName(QStringLiteral("HelpMenu"));
    // Commands whose menu is not in this table get a null menu and are left out of the menu bar.
    const QHash<TkmCommandMenu, QMenu*> menus = {{TkmCommandMenu::File, file}, {TkmCommandMenu::Edit, edit},
                                                 {TkmCommandMenu::Toolbars, toolbars},
                                                 {TkmCommandMenu::Tools, tools},
                                                 {TkmCommandMenu::ExtraTools, extra}, {TkmCommandMenu::Help, help}};
    // Menu order follows DesignerCommands; each listed command starts a new group with a separator
    // before it.
    for (const TkmCommandInfo& info : DesignerCommands()) {
        QMenu* menu = menus.value(info.Menu);
        if (!menu)
            continue;
        if (info.Id == TkmCommand::Preview || info.Id == TkmCommand::Exit || info.Id == TkmCommand::Dictionary ||
            info.Id == TkmCommand::Undo || info.Id == TkmCommand::Cut || info.Id == TkmCommand::EditObject ||
            info.Id == TkmCommand::AddPage || info.Id == TkmCommand::BringToFront || info.Id == TkmCommand::About)
            menu->addSeparator();
        menu->addAction(actions_.value(info.Id));
    }
    // The object menu is created empty.
    objectMenu_ = new QMenu(this);
    objectMenu_->setObjectName(QStringLiteral("ObjectMenu"));
    auto* tabMenu = new QMenu(this);
    tabMenu->setObjectName(QStringLiteral("TabMenu"));
    // The page tabs' context menu offers the four page commands, sharing their actions with the
    // menus.
    for (const TkmCommand id : {TkmCommand::AddPage, TkmCommand::AddDialogPage, TkmCommand::DeletePage,
                                TkmCommand::PageOptions})
        tabMenu->addAction(actions_.value(id));
    tabs_->SetMenu(tabMenu);
}

void TkmDesignerForm::createToolbars()
{
    auto* standard = new QToolBar(LoadText(53082), this);
    standard->setObjectName(QStringLiteral("Panel2"));
    for (const TkmCommand id :
         {TkmCommand::NewBlank, TkmCommand::Open, TkmCommand::Save, TkmCommand::Preview, TkmCommand::Cut,
          TkmCommand::Copy, TkmCommand::Paste, TkmCommand::Undo, TkmCommand::Redo, TkmCommand::BringToFront,
          TkmCommand::SendToBack, TkmCommand::SelectAll, TkmCommand::AddPage, TkmCommand::AddDialogPage,
          TkmCommand::DeletePage, TkmCommand::PageOptions, TkmCommand::ShowGrid, TkmCommand::AlignToGrid,
          TkmCommand::FitToGrid, TkmCommand::HelpTool, TkmCommand::Exit}) {
        // A separator precedes each listed command, splitting the standard bar into groups.
        if (id == TkmCommand::Cut || id == TkmCommand::Undo || id == TkmCommand::BringToFront ||
            id == TkmCommand::AddPage || id == TkmCommand::ShowGrid || id == TkmCommand::HelpTool)
            standard->addSeparator();
        standard->addAction(actions_.value(id));
    }
    // Hiding the action hides Save in every menu and toolbar that shows it, not only here.
    if (!state_.FullMode())
        actions_.value(TkmCommand::Save)->setVisible(false);
    auto* tools = new QToolBar(LoadText(53086), this);
    tools->setObjectName(QStringLiteral("Panel6"));
    // Outside full mode the tools bar stays empty.
    if (state_.FullMode())
        tools->addAction(actions_.value(TkmCommand::InsertFields));
    addToolBar(Qt::TopToolBarArea, standard);
    addToolBar(Qt::TopToolBarArea, tools);
    // The break sends the text and frame bars to a second row below the standard and tools bars.
    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* text = createTextBar();
    QToolBar* frame = createFrameBar();
    addToolBar(Qt::TopToolBarArea, text);
    addToolBar(Qt::TopToolBarArea, frame);
    addToolBar(Qt::LeftToolBarArea, createObjectsBar());
    addToolBar(Qt::RightToolBarArea, createAlignmentBar());
    // Taken after every bar exists; findChildren searches recursively, and applyGrayButtons walks
    // this list.
    toolbars_ = findChildren<QToolBar*>();
    // The object names must match those given in the create functions, since each bar is looked up
    // by name: Panel1 frame, Panel2 standard, Panel3 text, Panel4 objects, Panel5 alignment,
    // Panel6 tools.
    const QHash<TkmCommand, QString> toggles = {{TkmCommand::ToggleStandardBar, QStringLiteral("Panel2")},
                                                {TkmCommand::ToggleTextBar, QStringLiteral("Panel3")},
                                                {TkmCommand::ToggleFrameBar, QStringLiteral("Panel1")},
                                                {TkmCommand::ToggleObjectsBar, QStringLiteral("Panel4")},
                                                {TkmCommand::ToggleAlignmentBar, QStringLiteral("Panel5")},
                                                {TkmCommand::ToggleToolsBar, QStringLiteral("Panel6")}};
    for (auto it = toggles.begin(); it != toggles.end(); ++it) {
        QToolBar* bar = findChild<QToolBar*>(it.value());
        QAction* action = actions_.value(it.key());
        action->setChecked(true);
        // The checkmark follows the bar when it is hidden or shown by other means; setChecked
        // emits toggled, not triggered, so this does not run the handler and loop back.
        connect(bar, &QToolBar::visibilityChanged, action, &QAction::setChecked);
        const TkmCommand id = it.key();
        // Replaces any handler stored for the toggle command with one that shows or hides its bar
        // from the action's checked state.
        handlers_[id] = [this, bar, id] { bar->setVisible(actions_.value(id)->isChecked()); };
    }
}

QToolBar* TkmDesignerForm::createTextBar()
{
    auto* bar = new QToolBar(LoadText(53083), this);
    bar->setObjectName(QStringLiteral("Panel3"));
    fontName_ = new QFontComboBox(bar);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontName_->setToolTip(LoadText(53121));
    fontName_->setMaximumWidth(170);
    bar->addWidget(fontName_);
    // A double-click on the box opens the font dialog.
    fontName_->lineEdit()->installEventFilter(this);
    connect(fontName_, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!syncingToolbars_)
            applyFormat(tagFontName, FormatValue::OfText(text));
    });
    fontSize_ = formatBox(bar, QStringLiteral("FontSize"), FontSizeItems(), 53120, tagFontSize);
    const FormatButton buttons[] = {
        {tagBold, "bold", 53115, true},          {tagItalic, "italic", 53116, true},
        {tagUnderline, "underline", 53117, true}, {0, nullptr, 0, false},
        {tagAlignLeft, "align-left", 53107, true}, {tagAlignCenter, "align-center", 53109, true},
        {tagAlignRight, "align-right", 53108, true}, {tagJustify, "align-justify", 53114, true},
        {0, nullptr, 0, false},                   {tagRotate, "rotate", 53110, true},
        {-1, "valign-top", 53112, true},          {-2, "valign-center", 53111, true},
        {-3, "valign-bottom", 53113, true},
    };
    // QActionGroup is exclusive by default, so checking one alignment button unchecks the others
    // in its group.
    auto* horizontal = new QActionGroup(this);
    auto* vertical = new QActionGroup(this);
    for (const FormatButton& b : buttons) {
        if (!b.Icon) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(Icon(QString::fromLatin1(b.Icon)), LoadText(b.Hint));
        action->setObjectName(QStringLiteral("fmt") + QString::fromLatin1(b.Icon));
        action->setCheckable(b.Checkable);
        const int tag = b.Tag;
        // The range test takes every tag from tagAlignLeft to tagAlignCenter, plus tagJustify,
        // into the horizontal group.
        if ((tag >= tagAlignLeft && tag <= tagAlignCenter) || tag == tagJustify)
            horizontal->addAction(action);
        if (tag < 0) {
            vertical->addAction(action);
            // Vertical buttons are stored under 100 minus their tag: -1, -2 and -3 become 101, 102
            // and 103, the keys syncToolbars reads; they carry no kmTag property.
            formatActions_.insert(100 - tag, action);
            // The button chooses the bits sent: -1 gives 0, -2 gives 8, -3 gives 16, matching the
            // Vertical values syncToolbars checks.
            connect(action, &QAction::triggered, this, [this, tag] {
                if (!syncingToolbars_)
                    applyFormat(tagVertical, FormatValue::OfBits(tag == -2 ? 8 : tag == -3 ? 16 : 0));
            });
            continue;
        }
        formatActions_.insert(tag, action);
        bar->widgetForAction(action)->setProperty("kmTag", tag);
        connect(action, &QAction::triggered, this, [this, tag, action] {
            if (!syncingToolbars_)
                applyFormat(tag, FormatValue::Button(action->isChecked()));
        });
    }
    colorButton(tagFontColor, QStringLiteral("font-color"), 53118, bar);
    // The keyboard's formatting commands.
    const auto toggleKey = [this](const char* key, int tag) {
        auto* action = new QAction(this);
        action->setShortcut(sequence(QString::fromLatin1(key)));
        connect(action, &QAction::triggered, this, [this, tag] {
            QAction* button = formatActions_.value(tag);
            if (state_.Selection.Count() != 1 || !button || !button->isEnabled())
                return;
            button->setChecked(!button->isChecked());
            applyFormat(tag, FormatValue::Button(button->isChecked()));
        });
        addAction(action);
    };
    toggleKey("Ctrl+B", tagBold);
    toggleKey("Ctrl+I", tagItalic);
    toggleKey("Ctrl+U", tagUnderline);
    return bar;
}

QComboBox* TkmDesignerForm::formatBox(QToolBar* bar, const QString& name, const QStringList& items, int hint, int tag)
{
    auto* box = new QComboBox(bar);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    box->setToolTip(LoadText(hint));
    box->setMinimumContentsLength(3);
    bar->addWidget(box);
    // Choosing an item or Enter in the box applies its text.
    connect(box, &QComboBox::textActivated, this, [this, tag](const QString& text) {
        if (!syncingToolbars_)
            applyFormat(tag, FormatValue::OfText(text));
    });
    return box;
}

QToolBar* TkmDesignerForm::createFrameBar()
{
    auto* bar = new QToolBar(LoadText(53081), this);
    bar->setObjectName(QStringLiteral("Panel1"));
    // The all-lines and no-lines buttons are plain commands, so they are not checkable.
    const FormatButton buttons[] = {
        {tagFrameTop, "frame-top", 53122, true},       {tagFrameLeft, "frame-left", 53123, true},
        {tagFrameBottom, "frame-bottom", 53124, true}, {tagFrameRight, "frame-right", 53125, true},
        {tagAllFrames, "frame-all", 53126, false},     {tagNoFrames, "frame-none", 53127, false},
    };
    for (const FormatButton& b : buttons) {
        QAction* action = bar->addAction(Icon(QString::fromLatin1(b.Icon)), LoadText(b.Hint));
        action->setObjectName(QStringLiteral("fmt") + QString::fromLatin1(b.Icon));
        action->setCheckable(b.Checkable);
        const int tag = b.Tag;
        formatActions_.insert(tag, action);
        bar->widgetForAction(action)->setProperty("kmTag", tag);
        connect(action, &QAction::triggered, this, [this, tag, action] {
            if (!syncingToolbars_)
                applyFormat(tag, FormatValue::Button(action->isChecked()));
        });
    }
    bar->addSeparator();
    colorButton(tagFillColor, QStringLiteral("fill-color"), 53128, bar);
    colorButton(tagFrameColor, QStringLiteral("frame-color"), 53129, bar);
    frameWidth_ = formatBox(bar, QStringLiteral("FrameWidth"), FrameWidthItems(), 53130, tagFrameWidth);
    auto* style = new QToolButton(bar);
    style->setObjectName(QStringLiteral("LineStyle"));
    style->setIcon(Icon(QStringLiteral("line-style")));
    style->setToolTip(LoadText(53191));
    style->setPopupMode(QToolButton::InstantPopup);
    auto* styles = new QMenu(style);
    const char* names[] = {"───────", "─ ─ ─ ─", "· · · · · ·", "─ · ─ · ─", "─ · · ─ · ·", "═══════"};
    // Each of the six styles gets tag tagLineStyleFirst plus its index, and sends an empty value
    // since the tag alone names the style.
    for (int i = 0; i < 6; ++i) {
        QAction* action = styles->addAction(QString::fromUtf8(names[i]));
        const int tag = tagLineStyleFirst + i;
        formatActions_.insert(tag, action);
        // Not guarded here, but applyFormat itself returns during syncing.
        connect(action, &QAction::triggered, this, [this, tag] { applyFormat(tag, FormatValue()); });
    }
    style->setMenu(styles);
    bar->addWidget(style);
    // Ctrl+1 ... Ctrl+9 set the frame width, Ctrl+F all lines, Ctrl+D none.
    const auto key = [this](const QString& keys, int tag, const QString& text) {
        auto* action = new QAction(this);
        action->setShortcut(sequence(keys));
        connect(action, &QAction::triggered, this, [this, tag, text] {
            if (state_.Selection.Count() > 0)
                applyFormat(tag, FormatValue::OfText(text));
        });
        addAction(action);
    };
    for (int width = 1; width <= 9; ++width)
        key(QStringLiteral("Ctrl+%1").arg(width), tagFrameWidth, QString::number(width));
    key(QStringLiteral("Ctrl+F"), tagAllFrames, QString());
    key(QStringLiteral("Ctrl+D"), tagNoFrames, QString());
    return bar;
}

// Builds a colour drop-down: the none entry (not offered for the font colour), sixteen basic
// swatches and a dialog for any other colour; choosing records the colour in colorBars_, repaints
// the button's bar icon and applies it.
QToolButton* TkmDesignerForm::colorButton(int tag, const QString& icon, int hint, QToolBar* bar)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("fmt") + icon);
    button->setToolTip(LoadText(hint));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    const QColor basics[] = {Qt::black,   Qt::white,  QColor(0x80, 0, 0), Qt::darkGreen, QColor(0x80, 0x80, 0),
                             Qt::darkBlue, Qt::darkMagenta, Qt::darkCyan, Qt::gray, Qt::lightGray, Qt::red,
                             Qt::green,   Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan};
    const auto choose = [this, tag, button, icon](const QColor& color, bool none) {
        // None is kept as an invalid QColor and sent as km::kNoColor.
        colorBars_.insert(tag, none ? QColor() : color);
        button->setIcon(ColorBarIcon(icon, color, none));
        applyFormat(tag, FormatValue::OfColor(none ? km::kNoColor : km::fromQColor(color)));
    };
    if (tag != tagFontColor) {
        QAction* none = menu->addAction(LoadText(55229));
        connect(none, &QAction::triggered, this, [choose] { choose(QColor(), true); });
    }
    for (const QColor& color : basics) {
        QPixmap sample(16, 16);
        sample.fill(color);
        // Each swatch is a 16-pixel square filled with the colour, labelled with its hex name.
        QAction* action = menu->addAction(QIcon(sample), color.name());
        connect(action, &QAction::triggered, this, [choose, color] { choose(color, false); });
    }
    QAction* other = menu->addAction(LoadText(55230));
    connect(other, &QAction::triggered, this, [this, choose, tag] {
        // The dialog starts from the colour last recorded in colorBars_ for this tag.
        const QColor color = QColorDialog::getColor(colorBars_.value(tag, Qt::black), this);
        if (color.isValid())
            choose(color, false);
    });
    button->setMenu(menu);
    button->setProperty("kmTag", tag);
    // The fill colour starts as none, the font and frame colours as black; colorButtons_ lets
    // syncToolbars repaint the button later.
    const bool none = tag == tagFillColor;
    colorBars_.insert(tag, none ? QColor() : QColor(Qt::black));
    button->setIcon(ColorBarIcon(icon, Qt::black, none));
    bar->addWidget(button);
    colorButtons_.insert(tag, button);
    return button;
}

QToolBar* TkmDesignerForm::createObjectsBar()
{
    auto* bar = new QToolBar(LoadText(53084), this);
    bar->setObjectName(QStringLiteral("Panel4"));
    bar->setOrientation(Qt::Vertical);
    // Checking a tool unchecks the previous one.
    palette_ = new QActionGroup(this);
    palette_->setExclusive(true);
    struct Tool {
        int Tag;
        const char* Icon;
        int Hint;
    };
    const Tool tools[] = {{toolSelect, "tool-select", 53131}, {toolText, "tool-text", 53132},
                          {toolBand, "tool-band", 53133},     {toolPicture, "tool-picture", 53134},
                          {toolSubReport, "tool-subreport", 53135}, {toolLine, "tool-line", 53136}};
    const auto add = [this, bar](int tool, const QIcon& icon, const QString& hint) {
        QAction* action = bar->addAction(icon, hint);
        // A negative tool id gives the object name toolSelect; others use their number.
        action->setObjectName(QStringLiteral("tool%1").arg(tool < 0 ? QStringLiteral("Select") : QString::number(tool)));
        action->setCheckable(true);
        palette_->addAction(action);
        paletteActions_.insert(tool, action);
        bar->widgetForAction(action)->setProperty("kmTag", tool);
        bar->widgetForAction(action)->setProperty("kmPalette", true);
        connect(action, &QAction::triggered, this, [this, tool] {
            // Shift held on the button keeps the tool after an insertion.
            setPaletteTool(tool, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
    };
    for (const Tool& t : tools) {
        // Outside full mode the band and subreport tools are left out.
        if (!state_.FullMode() && (t.Tag == toolBand || t.Tag == toolSubReport))
            continue;
        add(t.Tag, Icon(QString::fromLatin1(t.Icon)), LoadText(t.Hint));
    }
    const auto& addIns = AddInObjects();
    // Add-ins take tool ids from toolAddIn upward in the order AddInObjects lists them, using
    // their own picture when they have one; their kmTag is then overwritten with 5 for every
    // add-in button.
    for (int i = 0; i < addIns.size(); ++i) {
        const TkmAddInObjectInfo& info = addIns.at(i);
        const QImage picture = info.ButtonPicture();
        const QIcon icon = picture.isNull() ? Icon(addInIcon(info)) : QIcon(QPixmap::fromImage(picture));
        add(toolAddIn + i, icon, addInHint(info));
        bar->widgetForAction(paletteActions_.value(toolAddIn + i))->setProperty("kmTag", 5);
    }
    // The select tool starts checked; it is added in every mode.
    paletteActions_.value(toolSelect)->setChecked(true);
    return bar;
}

QToolBar* TkmDesignerForm::createAlignmentBar()
{
    auto* bar = new QToolBar(LoadText(53085), this);
    bar->setObjectName(QStringLiteral("Panel5"));
    bar->setOrientation(Qt::Vertical);
    const FormatButton buttons[] = {
        {0, "align-lefts", 53138, false},  {1, "align-hcenters", 53139, false}, {2, "center-h-window", 53140, false},
        {3, "space-h", 53141, false},      {4, "align-rights", 53142, false},   {5, "align-tops", 53143, false},
        {6, "align-vcenters", 53144, false}, {7, "center-v-window", 53145, false}, {8, "space-v", 53146, false},
        {9, "align-bottoms", 53147, false},
    };
    // The arrangement commands come with the arrangement tools; until then
    // the buttons are shown disabled.
    for (const FormatButton& b : buttons) {
        QAction* action = bar->addAction(Icon(QString::fromLatin1(b.Icon)), LoadText(b.Hint));
        // Named align0 to align9 by tag; no handler is connected.
        action->setObjectName(QStringLiteral("align") + QString::number(b.Tag));
        action->setEnabled(false);
    }
    return bar;
}

// The first pass stores each icon in the kmColourIcon property, and later passes always start from
// that stored icon, so switching gray buttons off restores the colour icons and repeated calls
// never gray an already grayed icon.
void TkmDesignerForm::applyGrayButtons()
{
    // Each button keeps its coloured icon, to go back to it.
    for (QToolBar* bar : toolbars_) {
        for (QAction* action : bar->actions()) {
            // Actions without an icon, such as those holding the combo boxes and colour buttons,
            // are skipped.
            if (action->icon().isNull())
                continue;
            QVariant colour = action->property("kmColourIcon");
            if (!colour.isValid()) {
                colour = QVariant::fromValue(action->icon());
                action->setProperty("kmColourIcon", colour);
            }
            const QIcon icon = colour.value<QIcon>();
            action->setIcon(state_.Options.GrayButtons ? GrayUntilPointed(icon) : icon);
        }
    }
}

void TkmDesignerForm::setPaletteTool(int tool, bool sticky)
{
    // Checks the tool's button when called from code, so the palette shows the tool even if no
    // button was clicked; unknown ids only reach the surface.
    if (paletteActions_.contains(tool))
        paletteActions_.value(tool)->setChecked(true);
    surface_->SetTool(tool, sticky);
}

void TkmDesignerForm::applyFormat(int tag, const FormatValue& value)
{
    // Returns while syncToolbars sets the controls, so values shown there are never written back
    // to the objects.
    if (syncingToolbars_)
        return;
    TkmSelection& sel = state_.Selection;
    const std::vector<TkmView*> selected = sel.Selected();
    try {
        const QRegion before = sel.Region(true);
        // An undo entry is recorded only when something is selected; the defaults are passed too.
        if (!selected.empty())
            RecordChange(ckModify);
        ApplyFormat(tag, value, selected, state_.Defaults);
        // Redraws the union of the areas before and after the change, so shrunk or moved objects
        // leave no trace.
        surface_->Redraw(before + sel.Region(true));
    } catch (const km::Error& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    }
    refreshStatus();
    // All-lines and no-lines change the four frame-line buttons, so the toolbars are synchronised
    // again to show them.
    if (tag == tagAllFrames || tag == tagNoFrames)
        syncToolbars();
}

void TkmDesignerForm::chooseFont()
{
    // The dialog starts from the font of the last selected text object.
    const std::vector<TkmView*> selected = state_.Selection.Selected();
    const TkmMemoView* last = nullptr;
    // The loop keeps the last text object in selection order; without one the command does
    // nothing.
    for (const TkmView* v : selected) {
        if (const auto* memo = dynamic_cast<const TkmMemoView*>(v))
            last = memo;
    }
    if (!last)
        return;
    const km::Font start = last->Font;
    const std::optional<km::Font> chosen = Interaction().ChooseFont(start);
    if (!chosen)
        return;
    const QRegion before = state_.Selection.Region(true);
    RecordChange(ckModify);
    // Both the starting and the chosen font go to ApplyChosenFont, with the undo entry recorded
    // first.
    ApplyChosenFont(start, *chosen, selected, state_.Defaults);
    surface_->Redraw(before + state_.Selection.Region(true));
    SelectionChanged();
}

void TkmDesignerForm::syncToolbars()
{
    // While the flag is set, applyFormat and the guarded handlers ignore what these updates set
    // off.
    syncingToolbars_ = true;
    const ToolbarState s = ToolbarStateFor(state_.Selection);
    if (s.Known) {
        // FrameLines bits: 8 top, 4 left, 2 bottom, 1 right; a value of 10 (8 + 2) checks top and
        // bottom only.
        formatActions_.value(tagFrameTop)->setChecked(s.FrameLines & 8);
        formatActions_.value(tagFrameLeft)->setChecked(s.FrameLines & 4);
        formatActions_.value(tagFrameBottom)->setChecked(s.FrameLines & 2);
        formatActions_.value(tagFrameRight)->setChecked(s.FrameLines & 1);
        frameWidth_->setEditText(s.FrameWidth);
        const auto bar = [this](int tag, const QString& icon, km::Color color) {
            const bool none = color == km::kNoColor;
            colorBars_.insert(tag, none ? QColor() : km::toQColor(color));
            colorButtons_.value(tag)->setIcon(ColorBarIcon(icon, km::toQColor(color), none));
        };
        bar(tagFillColor, QStringLiteral("fill-color"), s.FillColor);
        bar(tagFrameColor, QStringLiteral("frame-color"), s.FrameColor);
        bar(tagFontColor, QStringLiteral("font-color"), s.FontColor);
        fontName_->setEditText(s.FontName);
        fontSize_->setEditText(s.FontSize);
        formatActions_.value(tagBold)->setChecked(s.Bold);
        formatActions_.value(tagItalic)->setChecked(s.Italic);
        formatActions_.value(tagUnderline)->setChecked(s.Underline);
        formatActions_.value(tagRotate)->setChecked(s.Rotated);
        // The Vertical value 0, 8 or 16 checks the button stored under 101, 102 or 103.
        formatActions_.value(101)->setChecked(s.Vertical == 0);
        formatActions_.value(102)->setChecked(s.Vertical == 8);
        formatActions_.value(103)->setChecked(s.Vertical == 16);
        const int horizontal[] = {tagAlignLeft, tagAlignRight, tagAlignCenter, tagJustify};
        // The low two bits index left, right, center, justify: Horizontal 6 gives 6 & 3 = 2,
        // checking center, which unchecks the other three in the exclusive group.
        formatActions_.value(horizontal[s.Horizontal & 3])->setChecked(true);
    } else {
        // Nothing to show: the boxes stay empty.
        fontName_->setEditText(QString());
        fontSize_->setEditText(QString());
        frameWidth_->setEditText(QString());
    }
    // Reset at the end so user edits apply again.
    syncingToolbars_ = false;
}
