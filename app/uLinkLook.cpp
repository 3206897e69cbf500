#include "uLinkLook.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace uLinkLook {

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

} // namespace uLinkLook
