/*
 * Runs a piece of work inside the event loop of a modal window. Run queues runWork and enters
 * exec; runWork calls the work, keeps any exception it throws, and closes the window with the
 * work's result. Cancelling sets both the form's own flag and the caller's stop flag, and closes
 * the window at once only while no work is running.
 */
#include "gui/ProgressForm.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TkmProgressForm::TkmProgressForm(const QString& caption, std::function<int()> work, bool& terminated,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label1_(new QLabel(this)), label2_(new QLabel(this)), button1_(new QPushButton(LoadText(km::txt::Cancel), this)),
      work_(std::move(work)), terminated_(terminated)
{
    setObjectName(QStringLiteral("TkmProgressForm"));
    setWindowTitle(caption);
    setModal(true);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_->setObjectName(QStringLiteral("Label2"));
    button1_->setObjectName(QStringLiteral("Button1"));
    label1_->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(label2_);
    layout->addWidget(button1_, 0, Qt::AlignHCenter);
    connect(button1_, &QPushButton::clicked, this, &TkmProgressForm::reject);
}

int TkmProgressForm::Run()
{
    // The work starts once the window's own loop runs, as a posted message
    // would start it.
    QTimer::singleShot(0, this, &TkmProgressForm::runWork);
    const int result = exec();
    if (error_)
        std::rethrow_exception(error_);
    // Any result but mrOk, such as a code of the work's own, is returned as mrCancel.
    return result == mrOk ? mrOk : mrCancel;
}

void TkmProgressForm::SetText(const QString& text) { label1_->setText(text); }

void TkmProgressForm::reject()
{
    // The cancel button and Escape ask the work to stop; the window closes
    // when the work has returned.
    cancelled_ = true;
    terminated_ = true;
    if (!running_)
        done(mrCancel);
}

void TkmProgressForm::runWork()
{
    running_ = true;
    int result = mrCancel;
    try {
        result = work_();
    } catch (...) {
        error_ = std::current_exception();
    }
    running_ = false;
    // terminated_ is checked too, since the work or its caller may set that flag without the
    // cancel button.
    done(cancelled_ || terminated_ ? mrCancel : result);
}
