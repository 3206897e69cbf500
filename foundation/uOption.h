#pragma once

#include "uSingletonObject.h"

#include <QString>

// The user's options, kept in section "Anemometer" of "Config.ini" beside the
// executable. Read once, when the process first constructs it; written back
// by Save() and by every free of a reference.
class TOption : public TSingleton<TOption>
{
public:
    static QString ClassName() { return QStringLiteral("TOption"); }
    static TFreeAction GetDefaultFreeAction() { return faNone; }
    static bool CanChangeFreeAction() { return false; }

    // Full path of "Config.ini".
    static QString ConfigFileName();

    const QString &CompanyName() const { return FCompanyName; }
    void SetCompanyName(const QString &value) { FCompanyName = value; }
    bool ReceZeroWind() const { return FReceZeroWind; }
    void SetReceZeroWind(bool value) { FReceZeroWind = value; }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int value) { FFontSize = value; }
    const QString &FontName() const { return FFontName; }
    void SetFontName(const QString &value) { FFontName = value; }
    quint16 VID() const { return FVID; }
    void SetVID(quint16 value) { FVID = value; }
    quint16 PID() const { return FPID; }
    void SetPID(quint16 value) { FPID = value; }

    void Load();
    // Throws Exception("Unable to write to <path>") when the file cannot be
    // written; the fields keep their values.
    void Save();

protected:
    void InitializeInstance() override;
    void DestroyBody() override;

private:
    friend class TSingleton<TOption>;
    TOption() = default;

    QString FCompanyName;
    bool FReceZeroWind = true;
    int FFontSize = 8;
    QString FFontName;
    quint16 FVID = 0x1234;
    quint16 FPID = 0x5678;
};
