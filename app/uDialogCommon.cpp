#include "uDialogCommon.h"

#include "AlignHelper.h"
#include "Button.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace uDialogCommon {

void SetUpDialog(QWidget *window, const QString &caption, int clientWidth, int clientHeight)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientWidth, clientHeight);
}

TButton *MakeCloseButton(QWidget *window, const QRect &geometry)
{
    auto *button = new TButton(QStringLiteral("&Close"), window);
    button->setObjectName(QStringLiteral("btnClose"));
    // Esc closes the box as the button does, as it cancels the Options.
    button->SetCancel(true);
    button->setGeometry(geometry);
    AlignHelper::SetAnchors(button, akTop | akRight);
    return button;
}

QString SupportAddress()
{
    return QStringLiteral("support@quorvel.example");
}

void Hover(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

void Unhover(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(false);
    label->setFont(font);
}

void OpenMail(const QString &address)
{
    // A blank after "mailto:" would become part of the address ("%20") for
    // the mail programs of a Linux desktop, so the address follows directly.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address.trimmed(), QUrl::TolerantMode));
}

} // namespace uDialogCommon
