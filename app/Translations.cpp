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

void Install(const QString& Name, const QString& Folder)
{
    auto* Translator = new QTranslator(QCoreApplication::instance());
    // QLocale reads the environment itself: no generated system locale is needed.
    if (Translator->load(QLocale::system(), Name, QStringLiteral("_"), Folder))
        QCoreApplication::installTranslator(Translator);
    else
        delete Translator;
}
}

void InstallTranslations()
{
    if (MessagesUntranslated())
        return;
    // Qt's own where the system has them (qt6-translations-l10n); the program's are built in.
    Install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(QStringLiteral("tavrelo"), QStringLiteral(":/i18n"));
}
