#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// As gettext decides: the first of LC_ALL, LC_MESSAGES and LANG that is set names the locale
// of messages, and "C" or "POSIX" (or none at all) means untranslated, whatever LANGUAGE lists.
// Qt alone would follow LANGUAGE even then.
bool MessagesUntranslated()
{
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray Value = qgetenv(Name);
        if (!Value.isEmpty())
            return Value == "C" || Value.startsWith("C.") || Value.startsWith("C@") || Value == "POSIX";
    }
    return true;
}

// The first translation of Name in Folder for Locale's languages, in their order; a region the
// program has no file for falls back to its language (fr_CA to fr), never to a sibling region
// (pt_PT is not pt_BR, zh_TW not zh_CN).
QTranslator* Install(const QLocale& Locale, const QString& Name, const QString& Folder)
{
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (Translator->load(Locale, Name, QStringLiteral("_"), Folder) && QCoreApplication::installTranslator(Translator))
        return Translator;
    delete Translator;
    return nullptr;
}
}

void InstallTranslations()
{
    if (MessagesUntranslated())
        return;
    // QLocale reads the environment itself (LANGUAGE's list first): no generated system locale
    // is needed. The program's translations are built in.
    const QTranslator* Own = Install(QLocale::system(), QStringLiteral("tavrelo"), QStringLiteral(":/i18n"));
    if (!Own)
        return; // English, Qt's texts too: no window half in one language and half in another
    // Qt's own in the same language, where the system has them (qt6-translations-l10n).
    Install(QLocale(Own->language()), QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
