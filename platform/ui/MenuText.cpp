#include "MenuText.h"

#include <QRegularExpression>

namespace MenuText {

QString WithoutAccelerator(const QString &caption)
{
    // "(&T)" after a caption written in a script without that letter.
    static const QRegularExpression kBracketed(QStringLiteral("\\s*[(（]&[^&][)）]"));
    QString text = caption;
    text.remove(kBracketed);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            // "&&" is an ampersand; a lone '&' marks the next letter.
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        result.append(text.at(i));
    }
    return result;
}

} // namespace MenuText
