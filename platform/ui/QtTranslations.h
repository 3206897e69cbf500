#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QCoreApplication;
class QTranslator;

// Qt's own texts (the standard buttons of message boxes, the file, print and
// preview dialogs, the edit menus of text fields) in the user's language, as
// the system draws its dialogs in its own language whatever language the
// program's windows use. They come from Qt's translation catalogues
// (Debian's qt6-translations-l10n), independently of the program's language
// files.
namespace QtTranslations {

// Qt's folder of translation catalogues.
QString Folder();

// The catalogue of Qt's texts for the locale's languages, in their order of
// preference, from `folder`; nullptr when none of them has one, so that Qt's
// built-in English stays. A Chinese locale without a catalogue of its own
// (Hong Kong, Macao, Singapore) reads the one of its script.
std::unique_ptr<QTranslator> Load(const QLocale &locale, const QString &folder);

// Loads the catalogue for the locale and installs it on the application,
// which then owns it; nullptr when there is none. The windows keep their
// left-to-right design also under a right-to-left language, whose catalogue
// would otherwise mirror them.
QTranslator *Install(QCoreApplication &application, const QLocale &locale);

// Install for the system locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
QTranslator *InstallForSystemLocale(QCoreApplication &application);

} // namespace QtTranslations
