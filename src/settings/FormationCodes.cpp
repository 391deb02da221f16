#include "settings/FormationCodes.h"

const std::vector<PictogramCode>& FormationCodes::Pictograms() {
    static const std::vector<PictogramCode> table = {
        {u'A', QStringLiteral("BordBistro")},
        {u'B', QStringLiteral("Lufthansa")},
        {u'C', QStringLiteral("bahn.comfort")},
        {u'D', QStringLiteral("Snack Point (Imbiss)")},
        {u'E', QStringLiteral("Ruhebereich")},
        {u'F', QStringLiteral("Familienbereich")},
        {u'G', QStringLiteral("Club")},
        {u'H', QStringLiteral("Office")},
        {u'I', QStringLiteral("Silence")},
        {u'J', QStringLiteral("Traveller")},
        {u'Z', QStringLiteral("Doppelstockwagen")},
        {u'a', QStringLiteral("ic:kurier")},
        {u'b', QStringLiteral("Autotransport")},
        {u'c', QStringLiteral("Telefon")},
        {u'd', QStringLiteral("Post")},
        {u'e', QStringLiteral("Rollstuhlgerecht")},
        {u'f', QStringLiteral("Nichtraucher")},
        {u'g', QStringLiteral("Raucher")},
        {u'h', QStringLiteral("Fahrrad-Beförderung")},
        {u'k', QStringLiteral("Grossraumwagen")},
        {u'l', QStringLiteral("Schlafwagen")},
        {u'm', QStringLiteral("Liegewagen")},
        {u'n', QStringLiteral("Schwerbehindertenplätze")},
        {u'o', QStringLiteral("Kleinkindabteil")},
        {u'p', QStringLiteral("BordRestaurant")},
        {u'w', QStringLiteral("Rezeption")},
        {u'x', QStringLiteral("Liegesesselwagen")},
        {u'y', QStringLiteral("Schlafabteile Deluxe")},
        {u'{', QStringLiteral("Ski-Abteil")},
        {u'}', QStringLiteral("Gruppenreservierungen")},
    };
    return table;
}

QString FormationCodes::DefaultPictogramOrder() {
    return QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ");
}

QString FormationCodes::PictogramName(QChar letter) {
    for (const PictogramCode& p : Pictograms()) {
        if (p.Letter == letter)
            return p.Name;
    }
    return {};
}

QString FormationCodes::PictogramLetter(const QString& name) {
    for (const PictogramCode& p : Pictograms()) {
        if (p.Name == name)
            return QString(p.Letter);
    }
    return {};
}

const std::vector<HeadCode>& FormationCodes::HeadCodes() {
    static const std::vector<HeadCode> table = {
        {QStringLiteral("s"), QStringLiteral("normale Lok"), QStringLiteral("s"), false},
        {QStringLiteral("q"), QStringLiteral("ICE - Triebkopf links"), QStringLiteral("r"), false},
        {QStringLiteral("r"), QStringLiteral("ICE - Triebkopf rechts"), QStringLiteral("q"), false},
        {QStringLiteral("t"), QStringLiteral("ICE 3-Kopf links"), QStringLiteral("v"), false},
        {QStringLiteral("v"), QStringLiteral("ICE 3-Kopf rechts"), QStringLiteral("t"), false},
        {QStringLiteral("Ü"), QStringLiteral("Regio-Kopf links"), QStringLiteral("Ä"), false},
        {QStringLiteral("Ä"), QStringLiteral("Regio-Kopf rechts"), QStringLiteral("Ü"), false},
        {QStringLiteral(">"), QString(), QStringLiteral("&lt;"), true},
        {QStringLiteral("&lt;"), QString(), QStringLiteral(">"), true},
    };
    return table;
}

const HeadCode* FormationCodes::FindHeadCode(const QString& code) {
    for (const HeadCode& h : HeadCodes()) {
        if (h.Code == code)
            return &h;
    }
    return nullptr;
}

QString FormationCodes::HeadCounterpart(const QString& code) {
    const HeadCode* h = FindHeadCode(code);
    return h ? h->Counterpart : code;
}

QString FormationCodes::HeadCodeOfText(const QString& text) {
    if (text.isEmpty())
        return {};
    for (const HeadCode& h : HeadCodes()) {
        if (h.Text == text)
            return h.Code;
    }
    return {};
}

QString FormationCodes::TrainTypeOf(const QString& text) {
    QString letters;
    for (QChar c : text.trimmed()) {
        if (!(c >= u'0' && c <= u'9') && c != u'/')
            letters += c;
    }
    return letters.trimmed();
}
