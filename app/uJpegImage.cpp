/*
 * Decodes JPEG bytes into an RGB888 QImage with libjpeg, whose error exit is replaced by a longjmp
 * back into DecodeInto so that failures return false. Decode sets up a TDecodeJob in its own
 * frame. DecodeInto reads the header, refuses pictures above kMaxPixels, then reads scan lines
 * straight into the image, and Decode turns the outcome into the image or a message. LoadFromFile
 * reads the whole file and passes the bytes on.
 */
#include "uJpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

struct TErrorManager
{
    jpeg_error_mgr pub; // first, so the library's pointer is ours
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit, which must not return: it formats the message first, then jumps to the
// setjmp in DecodeInto.
void ErrorExit(j_common_ptr info)
{
    auto *errors = reinterpret_cast<TErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Warnings about damaged data go nowhere: the picture is shown as far as it
// could be read.
void OutputMessage(j_common_ptr) { }

// What one decoding run works on. It lives in the caller's frame, because the
// error exit jumps back into DecodeInto, where no object with a destructor
// may be alive.
struct TDecodeJob
{
    const unsigned char *bytes = nullptr;
    unsigned long size = 0;
    QImage *image = nullptr;
    jpeg_decompress_struct info;
    TErrorManager errors;
    bool tooLarge = false;
};

bool DecodeInto(TDecodeJob *job)
{
    job->info.err = jpeg_std_error(&job->errors.pub);
    job->errors.pub.error_exit = ErrorExit;
    job->errors.pub.output_message = OutputMessage;
    // Cleared because job is not initialised and some failures leave no library text.
    job->errors.message[0] = '\0';
    jpeg_create_decompress(&job->info);
    // Nonzero only after the jump from ErrorExit; destroying then frees what the library had
    // allocated. An empty byte array ends up here too, since jpeg_mem_src rejects a size of 0.
    if (setjmp(job->errors.escape)) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    jpeg_mem_src(&job->info, job->bytes, job->size);
    jpeg_read_header(&job->info, TRUE);
    job->info.out_color_space = JCS_RGB;
    // The product is taken in 64 bits: a header claiming 65535 × 65535 gives 4,294,836,225, far
    // above the 67,108,864 limit, while 8192 × 8192 equals the limit and passes.
    const qint64 pixels = static_cast<qint64>(job->info.image_width) * job->info.image_height;
    if (pixels > uJpegImage::kMaxPixels) {
        job->tooLarge = true;
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    jpeg_start_decompress(&job->info);
    *job->image = QImage(static_cast<int>(job->info.output_width), static_cast<int>(job->info.output_height),
                         QImage::Format_RGB888);
    if (job->image->isNull() || job->info.output_components != 3) {
        std::snprintf(job->errors.message, sizeof job->errors.message, "Out of memory");
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW row = job->image->scanLine(static_cast<int>(job->info.output_scanline));
        jpeg_read_scanlines(&job->info, &row, 1);
    }
    jpeg_finish_decompress(&job->info);
    jpeg_destroy_decompress(&job->info);
    return true;
}

} // namespace

namespace uJpegImage {

QImage Decode(const QByteArray &data, QString *error)
{
    // On failure this possibly half-filled image is dropped and a fresh null one returned.
    QImage image;
    TDecodeJob job;
    job.bytes = reinterpret_cast<const unsigned char *>(data.constData());
    job.size = static_cast<unsigned long>(data.size());
    job.image = &image;
    if (DecodeInto(&job)) {
        if (error)
            error->clear();
        return image;
    }
    if (error) {
        *error = job.tooLarge ? QStringLiteral("The picture is too large")
                              : QString::fromLocal8Bit(job.errors.message);
    }
    return QImage();
}

QImage LoadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QImage();
    }
    return Decode(file.readAll(), error);
}

} // namespace uJpegImage
