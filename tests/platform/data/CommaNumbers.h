#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

// For the life of the object the process's C library writes numbers with a
// decimal comma, as under a German or French locale. A locale need not be
// installed: the numeric part of C.UTF-8, which every glibc system has, is
// copied with ',' for its point and used from a folder of its own; an
// installed comma locale is the fallback.
class TCommaNumbers
{
public:
    TCommaNumbers() : FPrevious(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (MakeLocale()) {
            const QByteArray path = qgetenv("LOCPATH");
            const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
            qputenv("LOCPATH", QFile::encodeName(FFolder.path()));
            std::setlocale(LC_NUMERIC, "quorvel_comma");
            if (hadPath)
                qputenv("LOCPATH", path);
            else
                qunsetenv("LOCPATH");
        }
        for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8"}) {
            if (Active() || std::setlocale(LC_NUMERIC, name))
                break;
        }
    }
    ~TCommaNumbers() { std::setlocale(LC_NUMERIC, FPrevious.c_str()); }
    TCommaNumbers(const TCommaNumbers &) = delete;
    TCommaNumbers &operator=(const TCommaNumbers &) = delete;

    // True when printf on this thread writes "0,5".
    static bool Active()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        return std::strcmp(text, "0,5") == 0;
    }

private:
    // C.UTF-8's LC_NUMERIC is a count of items and their offsets after a
    // magic number; the first item is the point as a string, the fourth the
    // point as a wide character.
    bool MakeLocale()
    {
        QFile source(QStringLiteral("/usr/lib/locale/C.utf8/LC_NUMERIC"));
        if (!FFolder.isValid() || !source.open(QIODevice::ReadOnly))
            return false;
        QByteArray data = source.readAll();
        auto word = [&data](qsizetype at) {
            quint32 value = 0;
            if (at >= 0 && at + 4 <= data.size())
                std::memcpy(&value, data.constData() + at, 4);
            return value;
        };
        const quint32 point = word(8);
        const quint32 widePoint = word(20);
        if (word(4) < 4 || point + 2 > data.size() || data.mid(point, 2) != QByteArray(".\0", 2) ||
            word(widePoint) != '.')
            return false;
        data[point] = ',';
        const quint32 comma = ',';
        std::memcpy(data.data() + widePoint, &comma, 4);
        QDir(FFolder.path()).mkdir(QStringLiteral("quorvel_comma"));
        QFile target(FFolder.filePath(QStringLiteral("quorvel_comma/LC_NUMERIC")));
        return target.open(QIODevice::WriteOnly) && target.write(data) == data.size();
    }

    std::string FPrevious;
    QTemporaryDir FFolder;
};

// Every number in the XML parts of a package that is not written with a
// point: attribute values and element texts that look like a number but
// have a ',' where xs:double wants a '.'. Cell texts (<t>) are the user's and
// are left alone. `checked` counts the numbers looked at.
inline QStringList CommaNumbersIn(const QMap<QString, QByteArray> &parts, int &checked)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]*[.,]?[0-9]+([eE][-+]?[0-9]+)?$"));
    QStringList faults;
    auto check = [&](const QString &where, const QString &value) {
        if (!number.match(value).hasMatch())
            return;
        ++checked;
        bool isDouble = false;
        value.toDouble(&isDouble);
        if (!isDouble)
            faults.append(where + QStringLiteral("=\"") + value + u'"');
    };
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        if (!part.key().endsWith(QLatin1String(".xml")) && !part.key().endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(part.value());
        QString element;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                element = xml.name().toString();
                for (const QXmlStreamAttribute &attribute : xml.attributes())
                    check(part.key() + u' ' + element + u'@' + attribute.name().toString(),
                          attribute.value().toString());
            } else if (xml.isCharacters() && !xml.isWhitespace() && element != QLatin1String("t")) {
                check(part.key() + u' ' + element, xml.text().toString());
            }
        }
        if (xml.hasError())
            faults.append(part.key() + QStringLiteral(": ") + xml.errorString());
    }
    return faults;
}
