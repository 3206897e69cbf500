/*
 * Checks the JPEG decoding behind the program's pictures. The built-in pictures must come out at
 * their drawn sizes and with the right colours, and damaged data must give a null image and an
 * error text while the program carries on. Test pictures are read from the Qt resource folder
 * ":/pictures/". Each damage case is a function that turns the good client picture into bad bytes
 * for uJpegImage::Decode.
 */
#include "uJpegImage.h"
#include "uPictures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Resource(const char *name)
{
    QFile file(QStringLiteral(":/pictures/") + QLatin1String(name));
    // An unreadable resource gives an empty array, and that array then goes to the decoder like
    // any other input.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(JpegPictures, ProgramPicturesDecodeAtTheirSizes)
{
    EXPECT_EQ(uPictures::ClientPicture().size(), QSize(322, 606));
    EXPECT_EQ(uPictures::AboutPicture().size(), QSize(160, 290));
    EXPECT_EQ(uPictures::HelpPicture().size(), QSize(128, 128));
    // Each tool image must offer exactly one size, 24 x 24; the index is streamed so that a
    // failure names the image.
    for (int index = 0; index < uPictures::kToolImageCount; ++index)
        EXPECT_EQ(uPictures::ToolImage(index).availableSizes(), QList<QSize>{QSize(24, 24)}) << index;
    // Index 10 must yield a null image.
    EXPECT_TRUE(uPictures::ToolImage(10).isNull());
}

TEST(JpegPictures, DecodedColoursMatchTheDrawing)
{
    const QImage picture = uJpegImage::Decode(Resource("about.jpg"));
    ASSERT_FALSE(picture.isNull());
    // The About picture is a blue sky from top to bottom.
    const QColor top = picture.pixelColor(2, 2);
    // Blue must beat red by more than 60 at (2, 2), so a picture decoded with wrong colours fails.
    EXPECT_GT(top.blue(), top.red() + 60);
}

struct DamageCase
{
    // Shown in test names and failure messages through PrintTo.
    const char *name;
    // Takes the good picture's bytes and returns the damaged bytes.
    QByteArray (*damage)(const QByteArray &good);
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedJpegTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedJpegTest, DamagedPictureGivesANullImageAndTheProgramCarriesOn)
{
    QString error;
    const QImage picture = uJpegImage::Decode(GetParam().damage(Resource("client.jpg")), &error);
    EXPECT_TRUE(picture.isNull());
    // Whenever the image is null, the error text must be filled.
    EXPECT_FALSE(error.isEmpty());
}

QByteArray HugeFrame(const QByteArray &good)
{
    // The start-of-frame marker of a baseline picture, its size set to
    // 65535 x 65535.
    QByteArray bytes = good;
    // After the two-byte marker come a two-byte length and a one-byte precision, so offsets 5-6
    // hold the height and 7-8 the width, both big-endian; four 0xFF bytes make 65535 x 65535.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[frame + 5] = '\xFF';
    bytes[frame + 6] = '\xFF';
    bytes[frame + 7] = '\xFF';
    bytes[frame + 8] = '\xFF';
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedJpegTest,
                         ::testing::Values(DamageCase{"empty",
                                                      [](const QByteArray &) {
                                                          return QByteArray();
                                                      }},
                                           DamageCase{"not a JPEG",
                                                      [](const QByteArray &) {
                                                          return QByteArray(300, 'x');
                                                      }},
                                           DamageCase{"header only",
                                                      [](const QByteArray &good) {
                                                          // The first 20 bytes hold only the start of the
                                                          // headers and no picture data.
                                                          return good.left(20);
                                                      }},
                                           DamageCase{"huge frame", HugeFrame}));

TEST(JpegPictures, TruncatedDataIsShownAsFarAsItCouldBeRead)
{
    const QByteArray good = Resource("client.jpg");
    // Half the file must still give an image of the full 322 x 606 size, not a null one.
    const QImage picture = uJpegImage::Decode(good.left(good.size() / 2));
    EXPECT_EQ(picture.size(), QSize(322, 606));
}

TEST(JpegPictures, MissingFileGivesItsReason)
{
    QString error;
    // The path lies in a folder that does not exist, so the load must fail and fill the error
    // text.
    EXPECT_TRUE(uJpegImage::LoadFromFile(QStringLiteral("/nonexistent/picture.jpg"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
