/*
 * Loads and saves the options in section "Anemometer" of the Config.ini beside the executable.
 * Initialization sets the defaults and then loads, and body destruction saves. Values read on
 * first construction are therefore written back, with the identifiers as four upper-case hex
 * digits.
 */
#include "uOption.h"

#include "IniFile.h"
#include "uCommon.h"

#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Anemometer");

QString HexWord(quint16 value)
{
    // Example: 0x1A2B gives "1A2B"; 0x12 gives "0012".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString TOption::ConfigFileName()
{
    const QString module = uCommon::ModuleFileName();
    // Keeps the path up to and including the last '/'; with no '/', lastIndexOf gives -1, so the
    // result is just "Config.ini".
    return module.left(module.lastIndexOf(u'/') + 1) + QStringLiteral("Config.ini");
}

void TOption::InitializeInstance()
{
    TSingleton<TOption>::InitializeInstance();
    FCompanyName.clear();
    FReceZeroWind = true;
    FFontSize = 8;
    FFontName.clear();
    FVID = 0x1234;
    FPID = 0x5678;
    Load();
}

void TOption::DestroyBody()
{
    Save();
    TSingleton<TOption>::DestroyBody();
}

void TOption::Load()
{
    const QString fileName = ConfigFileName();
    // Without a file the defaults stay.
    if (!QFileInfo::exists(fileName))
        return;
    const TIniFile ini(fileName);
    // Each read passes the current value as its default, so a missing key keeps it.
    FCompanyName = ini.ReadString(kSection, QStringLiteral("CompanyName"), FCompanyName);
    FReceZeroWind = ini.ReadBool(kSection, QStringLiteral("ReceZeroWind"), FReceZeroWind);
    FFontSize = ini.ReadInteger(kSection, QStringLiteral("FontSize"), FFontSize);
    FFontName = ini.ReadString(kSection, QStringLiteral("FontName"), FFontName);

    // An identifier whose text gives 0 keeps the current one.
    auto readId = [&](const QString &key, quint16 &field) {
        if (!ini.ValueExists(kSection, key))
            return;
        // Only the low 16 bits are kept: 0x10000 becomes 0 and is then ignored.
        const auto id =
                static_cast<quint16>(uCommon::HexToInt(ini.ReadString(kSection, key, QStringLiteral("0"))));
        if (id != 0)
            field = id;
    };
    readId(QStringLiteral("VID"), FVID);
    readId(QStringLiteral("PID"), FPID);
}

void TOption::Save()
{
    TIniFile ini(ConfigFileName());
    ini.WriteString(kSection, QStringLiteral("CompanyName"), FCompanyName);
    ini.WriteBool(kSection, QStringLiteral("ReceZeroWind"), FReceZeroWind);
    ini.WriteInteger(kSection, QStringLiteral("FontSize"), FFontSize);
    ini.WriteString(kSection, QStringLiteral("FontName"), FFontName);
    ini.WriteString(kSection, QStringLiteral("VID"), HexWord(FVID));
    ini.WriteString(kSection, QStringLiteral("PID"), HexWord(FPID));
}
