#pragma once

// The user's language for the program's texts and Qt's own (standard buttons, the file
// dialogs, --help's lines), from the locale of messages; English, the texts' own language,
// when there is no translation. Called once the application object exists, before any text.
void InstallTranslations();
