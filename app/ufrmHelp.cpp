#include "ufrmHelp.h"

#include "AlignHelper.h"
#include "Button.h"
#include "uEventLabel.h"
#include "uLinkLook.h"
#include "uPictureControl.h"
#include "uPictures.h"

#include <QLabel>

TfrmHelp::TfrmHelp(QWidget *owner) : TfrmBusiness(owner)
{
    setWindowTitle(QStringLiteral("Quorvel Help"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(475, 184);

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

    lblEMail = new TEventLabel(uLinkLook::SupportAddress(), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    lblEMail->move(192, 74);
    lblEMail->resize(475 - 192 - 8, lblEMail->sizeHint().height());

    btnClose = new TButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(380, 143, 73, 25);
    AlignHelper::SetAnchors(btnClose, akTop | akRight);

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
    uLinkLook::OpenMail(lblEMail->text());
}

void TfrmHelp::lblEMailMouseEnter()
{
    uLinkLook::Hover(lblEMail);
}

void TfrmHelp::lblEMailMouseLeave()
{
    uLinkLook::Unhover(lblEMail);
}
