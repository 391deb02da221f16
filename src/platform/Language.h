#pragma once

namespace kvx {

// The program speaks German whatever the machine's locale. Called once, by
// the program's start and by every test's start, before the application
// object is made:
// - the machine's locale as Qt sees it becomes German (Germany), for the
//   texts Qt formats by it (dates and sizes in file dialogs, for instance);
//   the C library keeps the "C" number format, so that no number written
//   into a file depends on the machine;
// - German (Germany) is the default locale, for month and day names and
//   number formats in widgets;
// - Qt's own German catalogue ("qtbase_de") is installed when the
//   application object is made, so that Qt's file dialogs, calendars and
//   standard buttons speak German too.
void UseGermanLanguage();

} // namespace kvx
