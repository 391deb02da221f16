#pragma once

namespace kvx {

// The program speaks German whatever the machine's locale: German (Germany)
// becomes the default locale, so that month and day names and number formats
// in widgets are German, and Qt's own German catalogue ("qtbase_de") is
// installed, so that Qt's file dialogs, calendars and standard buttons speak
// German too. Runs once after the application object is made and before the
// first window; the program's start and every test's start call it. False
// when the catalogue could not be loaded (the locale is set all the same).
bool UseGermanLanguage();

} // namespace kvx
