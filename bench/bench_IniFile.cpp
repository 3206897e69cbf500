// Cost of the settings and language files: every INI call reads the file
// anew, so the options' load (six reads) and save (six writes) and the load
// of a whole language file are what a user waits for.

#include "IniFile.h"
#include "uIniResource.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString Put(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

// A language file of the program's size and then some: ten window sections
// with 300 entries each, texts beyond ASCII.
QByteArray LanguageFile(int sections, int keys)
{
    QByteArray text;
    for (int section = 0; section < sections; ++section) {
        text += "[TfrmWindow" + QByteArray::number(section) + "]\r\n";
        for (int key = 0; key < keys; ++key)
            text += "Component" + QByteArray::number(key) + ".Caption=\xE9\xA3\x8E\xE9\x80\x9F " +
                    QByteArray::number(key) + "\r\n";
    }
    return text;
}

const QByteArray Config = "[Anemometer]\nCompanyName=Acme\nReceZeroWind=1\nFontSize=9\nFontName=Noto Sans\n"
                          "VID=04D8\nPID=F372\n[Config]\nlanguage=chinese\nShowTabSheet=1\nTabSheetPos=3\n";

void BM_OptionsLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    const TIniFile ini(Put(dir, QStringLiteral("Config.ini"), Config));
    const QString section = QStringLiteral("Anemometer");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.ReadString(section, QStringLiteral("CompanyName"), QString()));
        benchmark::DoNotOptimize(ini.ReadBool(section, QStringLiteral("ReceZeroWind"), true));
        benchmark::DoNotOptimize(ini.ReadInteger(section, QStringLiteral("FontSize"), 8));
        benchmark::DoNotOptimize(ini.ReadString(section, QStringLiteral("FontName"), QString()));
        benchmark::DoNotOptimize(ini.ValueExists(section, QStringLiteral("VID")));
        benchmark::DoNotOptimize(ini.ReadString(section, QStringLiteral("VID"), QString()));
    }
}
BENCHMARK(BM_OptionsLoad);

void BM_OptionsSave(benchmark::State &state)
{
    QTemporaryDir dir;
    TIniFile ini(Put(dir, QStringLiteral("Config.ini"), Config));
    const QString section = QStringLiteral("Anemometer");
    for (auto _ : state) {
        ini.WriteString(section, QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        ini.WriteBool(section, QStringLiteral("ReceZeroWind"), true);
        ini.WriteInteger(section, QStringLiteral("FontSize"), 9);
        ini.WriteString(section, QStringLiteral("FontName"), QStringLiteral("Noto Sans"));
        ini.WriteString(section, QStringLiteral("VID"), QStringLiteral("04D8"));
        ini.WriteString(section, QStringLiteral("PID"), QStringLiteral("F372"));
    }
}
BENCHMARK(BM_OptionsSave)->Unit(benchmark::kMillisecond);

// Reloads a resource from two copies of one file in turn, since setting the
// name it already has would read nothing.
void LoadInTurn(benchmark::State &state, const QByteArray &text)
{
    QTemporaryDir dir;
    const QString names[] = {Put(dir, QStringLiteral("a.ini"), text),
                             Put(dir, QStringLiteral("b.ini"), text)};
    TIniResource resource;
    int turn = 0;
    for (auto _ : state)
        resource.SetFileName(names[turn++ % 2]);
}

// Loads a language file: arguments are sections and entries per section.
void BM_LanguageLoad(benchmark::State &state)
{
    const QByteArray text = LanguageFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    LoadInTurn(state, text);
    state.counters["entries"] = static_cast<double>(state.range(0) * state.range(1));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_LanguageLoad)
        ->Args({10, 300})
        ->Args({2000, 50})
        ->Args({1, 100000})
        ->Unit(benchmark::kMillisecond);

// A damaged language file with a line of 5 MB.
void BM_LanguageLoadLongLine(benchmark::State &state)
{
    LoadInTurn(state, "[TfrmMain]\nCaption=" + QByteArray(5 << 20, 'x') + "\n[PUBLIC]\nMessage.A=1\n");
}
BENCHMARK(BM_LanguageLoadLongLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
