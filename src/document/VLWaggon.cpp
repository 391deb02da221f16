#include "document/VLWaggon.h"

#include <QVarLengthArray>

#include <exception>

#include "document/RawTextPool.h"
#include "document/RawTrainTokens.h"
#include "poster/VLEPS.h"
#include "poster/VLGraphicContainer.h"
#include "settings/VLErrorManagement.h"

TVLWaggon::TVLWaggon(const Values& v)
    : IsWaggon(v.IsWaggon), No(v.No), Type(v.Type), Length(v.Length), Symbols(v.Symbols),
      SymbolsRegio(v.SymbolsRegio), DiffDest(v.DiffDest), GridRow(v.GridRow), GridCol(v.GridCol),
      SizeWagonLongWidth(v.SizeWagonLongWidth), SizeWagonShortWidth(v.SizeWagonShortWidth) {}

TVLWaggon::TVLWaggon() = default;
TVLWaggon::~TVLWaggon() = default;

std::unique_ptr<TVLWaggon> TVLWaggon::Clone() const {
    try {
        auto copy = std::make_unique<TVLWaggon>();
        copy->Symbols = Symbols;
        copy->Type = Type;
        copy->No = No;
        copy->DiffDest = DiffDest;
        copy->IsWaggon = IsWaggon;
        copy->Length = Length;
        copy->GridCol = GridCol;
        copy->GridRow = GridRow;
        copy->Marked = Marked;
        copy->SetLimitFrom(getFromWeekdayName());
        copy->SetAndOr(TrainLimit.AndOr);
        copy->SetLimitTo(getToWeekdayName());
        copy->SetPlaceholder(TrainLimit.Placeholder);
        copy->TrainLimit.UseLimitation = TrainLimit.UseLimitation;
        copy->SizeWagonLongWidth = SizeWagonLongWidth;
        copy->SizeWagonShortWidth = SizeWagonShortWidth;
        copy->DiffWidthIndex = DiffWidthIndex;
        copy->SymbolsRegio = SymbolsRegio;
        copy->ImageFile = ImageFile;
        copy->WaggonAlign = WaggonAlign;
        return copy;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassWaggon", "TVLWaggon::Clone", &e);
        return nullptr;
    }
}

QString TVLWaggon::WeekdayName(const QString& code) {
    // Literals: a save asks twice per item, and they cost no allocation.
    static const QString table[][2] = {
        {QStringLiteral("Mo"), QStringLiteral("Montag")},   {QStringLiteral("Di"), QStringLiteral("Dienstag")},
        {QStringLiteral("Mi"), QStringLiteral("Mittwoch")}, {QStringLiteral("Do"), QStringLiteral("Donnerstag")},
        {QStringLiteral("Fr"), QStringLiteral("Freitag")},  {QStringLiteral("Sa"), QStringLiteral("Samstag")},
        {QStringLiteral("So"), QStringLiteral("Sonntag")},
    };
    for (const auto& entry : table) {
        if (code == entry[0])
            return entry[1];
    }
    return QStringLiteral("0");
}

bool TVLWaggon::SetRawValues(const RawValues& v) {
    try {
        Symbols = PooledText(v.Symbols);
        SymbolsRegio = PooledText(v.SymbolsRegio);
        const QStringView text = v.ClassAndNumber;
        const qsizetype dot = RawFind(text, u'.');
        // The class text keeps two characters after the dot ("2.Kl"), or the
        // first two characters without one ("2K" of "2Kl5").
        const qsizetype classLength = qMin(dot >= 0 ? dot + 3 : qsizetype(2), text.size());
        Type = PooledText(text.left(classLength));
        // The digits that follow, as one text.
        QVarLengthArray<QChar, 16> digits;
        for (QChar c : text.mid(classLength)) {
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        }
        const QStringView number(digits.constData(), digits.size());
        if (No.isEmpty())
            No = PooledText(number);
        else
            No += number;
        DiffDest = PooledText(v.DiffDest);
        IsWaggon = v.IsWaggon;
        GraphicContainer.reset(v.GraphicContainer);
        Length = v.Length;
        SizeWagonLongWidth = v.SizeWagonLongWidth;
        SizeWagonShortWidth = v.SizeWagonShortWidth;
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassWaggon", "TVLWaggon::SetRawValues", &e);
        return false;
    }
}

QString TVLWaggon::EpsImageFile() const {
    const QString folder = IsWaggon ? TVLEPS::getWaggonImagePath() : TVLEPS::getTractionUnitImagePath();
    return folder + ImageFile + QStringLiteral(".eps");
}
