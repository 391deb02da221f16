#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace kvx {

namespace {

bool g_catalogue = false;

// Runs when the application object is made (or at once, when it exists).
void InstallGermanCatalogue() {
    // The application has just set the C library to the machine's locale.
    std::setlocale(LC_NUMERIC, "C");
    if (g_catalogue)
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    g_catalogue = QCoreApplication::installTranslator(translator);
}

} // namespace

void UseGermanLanguage() {
    // Qt reads the machine's locale from the environment when the
    // application object is made.
    if (!QCoreApplication::instance())
        qputenv("LC_ALL", "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qAddPreRoutine(InstallGermanCatalogue);
}

} // namespace kvx
