/*
 * Builds the live window of a dialog page. The constructor copies the page's look and bounds, then
 * keeps a face in faces_ for each standard control that CreateControlFace supports. Button faces
 * are wired so a click first records the button's modal result, and afterwards the window closes
 * with whatever result remains. SetModalResult, reject and closeEvent all end through done.
 */
#include "gui/DialogPageForm.h"

#include "dialogs/ButtonControls.h"
#include "gui/ControlFace.h"
#include "model/Page.h"
#include "platform/Interaction.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

constexpr std::uint8_t kSizeable = 2;
constexpr std::uint8_t kDesigned = 0;

}  // namespace

TkmDialogPageForm::TkmDialogPageForm(TkmPage& page, QWidget* parent) : QDialog(parent), page_(page)
{
    setObjectName(QStringLiteral("TkmDialogPageForm"));
    setWindowTitle(page.Caption);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, km::toQColor(page.Color));
    setPalette(palette);
    setAutoFillBackground(true);
    // The page's size is the size of the window's inside, so nothing placed
    // on the page is cut off by the frame.
    resize(page.Width, page.Height);
    // Any border other than kSizeable fixes the window at the page size.
    if (page.BorderStyle != kSizeable)
        setFixedSize(page.Width, page.Height);
    if (page.Position == kDesigned)
        move(page.Left, page.Top);
    setSizeGripEnabled(page.BorderStyle == kSizeable);
    placeControls();
}

TkmDialogPageForm::~TkmDialogPageForm() = default;

void TkmDialogPageForm::placeControls()
{
    for (TkmView* view : page_.ObjectList()) {
        auto* control = dynamic_cast<TkmStdControl*>(view);
        if (!control)
            continue;
        std::unique_ptr<TkmControlFaceBase> face = CreateControlFace(*control, this);
        if (!face)
            continue;
        if (auto* button = dynamic_cast<TkmButtonControl*>(control)) {
            // The button's result stands unless its click script sets
            // another (0 keeps the window open).
            connect(face.get(), &TkmControlFaceBase::AboutToClick, this, [this, button] {
                // Set before the click script runs, so a SetModalResult call from that script only
                // overrides clickResult_ and does not close the window mid-click.
                inButtonClick_ = true;
                clickResult_ = button->ModalResult;
            });
            connect(face.get(), &TkmControlFaceBase::Clicked, this, [this] {
                inButtonClick_ = false;
                // A result of 0, from the button or from the script, keeps the window open.
                if (clickResult_ != 0)
                    done(clickResult_);
            });
        }
        faces_.push_back(std::move(face));
    }
}

void TkmDialogPageForm::SetModalResult(int result)
{
    if (inButtonClick_) {
        clickResult_ = result;
        return;
    }
    if (result != 0)
        done(result);
}

void TkmDialogPageForm::reject()
{
    // Escape clicks the first visible, enabled cancel button, so its handlers run. If that click
    // leaves the window open, it is cancelled anyway.
    for (const auto& face : faces_) {
        auto* button = dynamic_cast<TkmButtonControl*>(&face->Control());
        if (button && button->Cancel && button->Visible && button->Enabled) {
            static_cast<QPushButton*>(face->Widget())->click();
            break;
        }
    }
    if (isVisible())
        done(mrCancel);
}

void TkmDialogPageForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    done(mrCancel);
}
