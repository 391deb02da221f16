#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kvx {

bool UseGermanLanguage() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    static QTranslator* catalogue = nullptr;
    if (catalogue)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    catalogue = translator;
    return true;
}

} // namespace kvx
