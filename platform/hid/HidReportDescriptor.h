#pragma once

#include <QByteArray>
#include <QString>

// What the program needs to know of a HID report descriptor: the report
// lengths as Windows counts them (the largest report of each kind plus one
// byte for the report identifier) and whether the reports are numbered, since
// hidraw gives the identifier byte of numbered reports only.
namespace HidReportDescriptor {

struct ReportLengths
{
    int Input = 0;
    int Output = 0;
    int Feature = 0;
    bool Numbered = false;
};

// Walks the descriptor's short items; a damaged or truncated descriptor gives
// what was read up to the damage.
ReportLengths Parse(const QByteArray &descriptor);

// The descriptor of a hidraw node ("/dev/hidraw3") from sysfs; empty when it
// cannot be read.
QByteArray ReadForDevNode(const QString &devNode);

} // namespace HidReportDescriptor
