/*
 * Builds a poster job's track caption and maps its language text to a number by exact comparison,
 * without trimming blanks.
 */
#include "poster/VLPrintOptions.h"

QString TVLPrintOptions::TrackCaption() const {
    return QStringLiteral("Gleis ") + Track;
}

int TVLPrintOptions::LanguageCode() const {
    if (Language == QLatin1String("DE"))
        return 1;
    if (Language == QLatin1String("DE/EN"))
        return 2;
    if (Language == QLatin1String("DE/FR"))
        return 3;
    if (Language == QLatin1String("DE/EN/FR"))
        return 4;
    return 0;
}
