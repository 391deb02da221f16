#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/TextCodec.h"

namespace kvxtest {

// Makes raw-data files of any size in the layout the stations deliver: two
// header lines, then one block per train whose fields are quoted with "'"
// (the key with '"'), sub-fields joined by "$", lines broken after a
// closing quote, bare head codes between fields, and "Zugende" in the field
// of the last item. The trains vary in category (TGV and ICE 3 among them),
// heads, pictograms, car destinations, via stations and remark lines.
class RawDataGenerator {
public:
    // What one generated train turns into, for checking an import.
    struct Expected {
        int items = 0;
    };

    static QString HeaderRow1() {
        return QStringLiteral(
            "KVX-Rohdaten;LUM;LUM;Lumetra Hbf;Fahrplan 2027;;;;;;;13.12.2026 - 11.12.2027;");
    }
    static QString HeaderRow2() { return QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"); }

    // The lines of one train block; *items receives the number of
    // formation items it makes.
    static QStringList TrainBlock(int number, int* items = nullptr) {
        static const char* const kCategories[] = {"ICE", "IC", "RE", "TGV", "EC", "RB"};
        static const char* const kStations[][2] = {
            {"Ostvik", "OST"},       {"Brenna", "BRN"},  {"Kardelen", "KDL"},
            {"Vallmora Süd", "VMS"}, {"Tessaro", "TSR"}, {"Querbach", "QBH"},
        };
        const int variant = number % 6;
        const QString category = QString::fromLatin1(kCategories[variant]);
        const auto station = [](int i) {
            const auto& s = kStations[((i % 6) + 6) % 6];
            return QString::fromUtf8(s[0]) + u'|' + QString::fromLatin1(s[1]);
        };

        QStringList lines;
        QString remarks =
            number % 3 == 0 ? QStringLiteral("Mo - Fr$nicht 24.12.") : QStringLiteral("täglich");
        const QString name = number % 2 == 0 ? QStringLiteral("Lumetra-Express") : QString();
        QString destination = station(number);
        for (int v = 1; v <= number % 4; ++v)
            destination += u'$' + station(number + v);
        lines.append(QStringLiteral("\"%1\";'%2.%3';'%4$%5';'%6|%7';'%8'")
                         .arg(100000 + number)
                         .arg(5 + number % 18, 2, 10, QLatin1Char('0'))
                         .arg(number % 60, 2, 10, QLatin1Char('0'))
                         .arg(category)
                         .arg(100 + number)
                         .arg(name, remarks, destination));

        // Formation: a head, cars in two lines, a bare head code, a car with
        // its own destination, and the closing item with "Zugende".
        int count = 0;
        QString line = QStringLiteral(";'%1'").arg(variant == 0 ? u't' : (variant == 3 ? u'q' : u's'));
        ++count;
        for (int c = 0; c < 6; ++c) {
            line += QStringLiteral(";'%1$%2.Kl%3'")
                        .arg(c % 2 ? QStringLiteral("ef") : QStringLiteral("Ak"))
                        .arg(c < 2 ? 1 : 2)
                        .arg(10 + c);
            ++count;
        }
        lines.append(line);
        line = QStringLiteral(";'8.Gp16';s;'2.Kl17';'h$2.Kl18'");
        count += 4; // the bare "s" follows the car it was written in front of
        line += QStringLiteral(";'%1$e$2.Kl19';'i.Kl20'").arg(station(number + 2));
        count += 2;
        lines.append(line);
        lines.append(QStringLiteral(";'>';'b.Kl21';'<';'2.Kl22Zugende'"));
        count += 4;
        if (items)
            *items = count;
        return lines;
    }

    // A whole file's lines: the header lines and the given number of trains.
    static QStringList Lines(int trains) {
        QStringList lines{HeaderRow1(), HeaderRow2()};
        for (int i = 0; i < trains; ++i)
            lines += TrainBlock(i);
        return lines;
    }

    // The bytes as such files come: Windows-1252, CR LF.
    static QByteArray FileBytes(const QStringList& lines) {
        return kvx::TextCodec::EncodeWindows1252(kvx::TextCodec::JoinLines(lines));
    }
};

} // namespace kvxtest
