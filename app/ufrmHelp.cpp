/*
 * Builds the Help dialog in code: a picture that sizes itself, a word-wrapped prompt, the support
 * e-mail link and a Close button. The prompt's place is fixed at construction, and FormShow grows
 * its height to fit the wrapped text once the dialog is shown. Clicks on the link go to
 * uDialogCommon::OpenMail, and its mouse enter and leave signals go to Hover and Unhover.
 */
#include "ufrmHelp.h"

#include "AlignHelper.h"
#include "Button.h"
#include "uDialogCommon.h"
#include "uEventLabel.h"
#include "uPictureControl.h"
#include "uPictures.h"

#include <QLabel>

#include <algorithm>

namespace {

// The prompt's designed place. FormShow keeps its width and treats its height as the minimum.
const QRect kPromptPlace(168, 40, 288, 24);

} // namespace

TfrmHelp::TfrmHelp(QWidget *owner) : TfrmBusiness(owner)
{
    uDialogCommon::SetUpDialog(this, QStringLiteral("Quorvel Help"), 475, 184);

    imgHelp = new TPictureControl(this);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgHelp->move(24, 22);
    // With AutoSize on, the control takes the picture's size when SetPicture prepares it, keeping
    // its top-left point at 24, 22.
    imgHelp->SetAutoSize(true);
    imgHelp->SetPicture(uPictures::HelpPicture());

    lblPrompt = new QLabel(
            QStringLiteral("    If you use this software found BUG，Or have any suggestions, Please send "
                           "E-MAIL to:"),
            this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->setGeometry(kPromptPlace);

    lblEMail = new TEventLabel(uDialogCommon::SupportAddress(), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    lblEMail->move(192, 74);
    // The link runs from its left at 192 to 8 pixels short of the dialog's 475-pixel right edge,
    // one line of text high.
    lblEMail->resize(475 - 192 - 8, lblEMail->sizeHint().height());

    btnClose = uDialogCommon::MakeCloseButton(this, QRect(380, 143, 73, 25));

    connect(btnClose, &TButton::clicked, this, &TfrmHelp::btnCloseClick);
    connect(lblEMail, &TEventLabel::Click, this, &TfrmHelp::lblEMailClick);
    connect(lblEMail, &TEventLabel::MouseEnter, this, &TfrmHelp::lblEMailMouseEnter);
    connect(lblEMail, &TEventLabel::MouseLeave, this, &TfrmHelp::lblEMailMouseLeave);
}

void TfrmHelp::FormShow(QObject *sender)
{
    TfrmBusiness::FormShow(sender);
    // The prompt wraps within its width and grows downwards, as a label that
    // sizes itself does, so a font taller than designed shows every line.
    lblPrompt->resize(kPromptPlace.width(),
                      std::max(kPromptPlace.height(), lblPrompt->heightForWidth(kPromptPlace.width())));
}

void TfrmHelp::btnCloseClick()
{
    close();
}

void TfrmHelp::lblEMailClick()
{
    uDialogCommon::OpenMail(lblEMail->text());
}

void TfrmHelp::lblEMailMouseEnter()
{
    uDialogCommon::Hover(lblEMail);
}

void TfrmHelp::lblEMailMouseLeave()
{
    uDialogCommon::Unhover(lblEMail);
}
