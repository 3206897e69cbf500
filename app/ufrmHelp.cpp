#include "ufrmHelp.h"

#include "AlignHelper.h"
#include "Button.h"
#include "uDialogCommon.h"
#include "uEventLabel.h"
#include "uPictureControl.h"
#include "uPictures.h"

#include <QLabel>

TfrmHelp::TfrmHelp(QWidget *owner) : TfrmBusiness(owner)
{
    uDialogCommon::SetUpDialog(this, QStringLiteral("Quorvel Help"), 475, 184);

    imgHelp = new TPictureControl(this);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgHelp->move(24, 22);
    imgHelp->SetAutoSize(true);
    imgHelp->SetPicture(uPictures::HelpPicture());

    lblPrompt = new QLabel(
            QStringLiteral("    If you use this software found BUG，Or have any suggestions, Please send "
                           "E-MAIL to:"),
            this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->setGeometry(168, 40, 288, 24);

    lblEMail = new TEventLabel(uDialogCommon::SupportAddress(), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    lblEMail->move(192, 74);
    lblEMail->resize(475 - 192 - 8, lblEMail->sizeHint().height());

    btnClose = uDialogCommon::MakeCloseButton(this, QRect(380, 143, 73, 25));

    connect(btnClose, &TButton::clicked, this, &TfrmHelp::btnCloseClick);
    connect(lblEMail, &TEventLabel::Click, this, &TfrmHelp::lblEMailClick);
    connect(lblEMail, &TEventLabel::MouseEnter, this, &TfrmHelp::lblEMailMouseEnter);
    connect(lblEMail, &TEventLabel::MouseLeave, this, &TfrmHelp::lblEMailMouseLeave);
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
