#include "QtTranslations.h"

#include "LocaleInfo.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The meta catalogue "qt_<language>" brings in the catalogues of every Qt
// module that has one for the language (qtbase_<language> among them).
const QString kCatalogue = QStringLiteral("qt");

// Qt ships one catalogue per written Chinese, under zh_CN and zh_TW.
QLocale CatalogueLocaleOfScript(const QLocale &language)
{
    switch (LocaleInfo::LocaleIdentifier(language)) {
    case LocaleInfo::SimplifiedChineseId:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case LocaleInfo::TraditionalChineseId:
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    default:
        return QLocale::c();
    }
}

} // namespace

namespace QtTranslations {

QString Folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> Load(const QLocale &locale, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString &name : locale.uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::C)
            continue;
        if (translator->load(language, kCatalogue, QStringLiteral("_"), folder))
            return translator;
        const QLocale ofScript = CatalogueLocaleOfScript(language);
        if (ofScript.language() != QLocale::C &&
            translator->load(ofScript, kCatalogue, QStringLiteral("_"), folder))
            return translator;
    }
    return nullptr;
}

QTranslator *Install(QCoreApplication &application, const QLocale &locale)
{
    std::unique_ptr<QTranslator> translator = Load(locale, Folder());
    if (!translator)
        return nullptr;
    // Set before the catalogue arrives, so that its layout direction is not
    // taken over.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    translator->setParent(&application);
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

QTranslator *InstallForSystemLocale(QCoreApplication &application)
{
    return Install(application, QLocale::system());
}

} // namespace QtTranslations
