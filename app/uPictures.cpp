/*
 * Loads the program's embedded pictures from Qt resources: the JPEG ones through
 * uJpegImage::Decode, the PNG one through Qt's own image loading.
 */
#include "uPictures.h"

#include "uJpegImage.h"

#include <QFile>
#include <QPixmap>

namespace {

QImage LoadJpeg(const QString &resource)
{
    QFile file(resource);
    // A resource that cannot be opened gives a null image without a warning. A decoding failure is
    // warned about with the decoder's message.
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QString error;
    const QImage picture = uJpegImage::Decode(file.readAll(), &error);
    if (picture.isNull())
        qWarning("Picture %s not shown: %s", qUtf8Printable(resource), qUtf8Printable(error));
    return picture;
}

} // namespace

namespace uPictures {

QImage ClientPicture()
{
    return LoadJpeg(QStringLiteral(":/pictures/client.jpg"));
}

QImage AboutPicture()
{
    return LoadJpeg(QStringLiteral(":/pictures/about.jpg"));
}

QImage HelpPicture()
{
    return QImage(QStringLiteral(":/pictures/help.png"));
}

QIcon ToolImage(int index)
{
    if (index < 0 || index >= kToolImageCount)
        return QIcon();
    // The index is padded to two digits, so index 3 reads tool03.png.
    return QIcon(QPixmap(QStringLiteral(":/pictures/tool%1.png").arg(index, 2, 10, QLatin1Char('0'))));
}

} // namespace uPictures
