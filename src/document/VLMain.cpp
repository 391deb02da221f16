#include "document/VLMain.h"

#include <memory>

#include "document/FormationCodes.h"
#include "platform/Ui.h"

namespace {

std::unique_ptr<TVLMain>& TheController() {
    static std::unique_ptr<TVLMain> controller;
    return controller;
}

} // namespace

TVLMain* TVLMain::Instance() {
    std::unique_ptr<TVLMain>& controller = TheController();
    if (!controller)
        controller.reset(new TVLMain());
    return controller.get();
}

void TVLMain::ReleaseInstance() {
    TheController().reset();
}

QString TVLMain::TrainTypeOf(const QString& text) {
    try {
        QString letters;
        for (QChar c : text.trimmed()) {
            if (!(c >= u'0' && c <= u'9') && c != u'/')
                letters += c;
        }
        return letters.trimmed();
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Filtern der Zuggattung !"));
        return {};
    }
}

QString TVLMain::SymbolNameOf(QChar letter) {
    const QString name = FormationCodes::PictogramName(letter);
    if (name.isEmpty())
        kvx::ui().Information(QStringLiteral("Unbekanntes Zeichen aus den Daten: ") + letter);
    return name;
}

QString TVLMain::SymbolLetterOf(const QString& name) {
    try {
        return FormationCodes::PictogramLetter(name);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des Symbols für einen Wagen-Symbol-Text!"));
        return {};
    }
}
