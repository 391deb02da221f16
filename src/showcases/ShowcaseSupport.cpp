/*
 * Reads page captions and typed texts, compares pairs of values and raises a box when they
 * contradict each other, and sorts showcase names. Numbers and dates are parsed through
 * kvx::Format and boxes go through kvx::ui(). The only state kept between calls is the collator,
 * built at the first comparison.
 */
#include "showcases/ShowcaseSupport.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>

#include "platform/Format.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"

namespace kvxshowcases {

QStringList ShowcaseTrackCaptions(const kvx::PageControl* pages) {
    QStringList captions;
    if (!pages)
        return captions;
    // The bound leaves out the last page, so with a single page nothing is looked at.
    for (int i = 0; i < pages->PageCount() - 1; ++i) {
        const QString caption = pages->Caption(i);
        if (caption.contains(QStringLiteral("Gleis ")) &&
            !caption.contains(QStringLiteral("Gleis gelöschte Züge")))
            captions << caption;
    }
    return captions;
}

void WarnWhenVisibleExceedsPaper(const QString& visible, const QString& paper, bool height) {
    if (visible.trimmed().isEmpty())
        return;
    int v = 0;
    // Stays 0 when the paper field is blank, so a visible size of 100 then warns, while 100
    // against 100 does not.
    int p = 0;
    if (!kvx::Format::TryStrToInt(visible, v))
        return;
    if (!paper.trimmed().isEmpty() && !kvx::Format::TryStrToInt(paper, p))
        return;
    if (v > p)
        kvx::ui().Warning(
            height
                ? QStringLiteral("WARNUNG: Die sichtbare Papierhöhe ist größer als die gesamte Papierhöhe!")
                : QStringLiteral(
                      "WARNUNG: Die sichtbare Papierbreite ist größer als die gesamte Papierbreite!"));
}

bool RefuseReversedPeriod(const QString& from, const QString& to) {
    QDate start;
    QDate end;
    // "end >= start" lets a period of one day pass.
    if (!kvx::Format::TryStrToValidityDate(from.trimmed(), start) ||
        !kvx::Format::TryStrToValidityDate(to.trimmed(), end) || end >= start)
        return false;
    kvx::ui().Error(QStringLiteral("Der Gültigkeitszeitraum endet vor seinem Beginn:\n\n%1 – %2\n\n"
                                   "Bitte wählen Sie ein Ende, das nicht vor dem Beginn liegt.")
                        .arg(from.trimmed(), to.trimmed()));
    return true;
}

QString UnknownStationCodeText(const QString& code) {
    return QStringLiteral("Das eingegebene Kürzel ") + code + QStringLiteral(" ist nicht bekannt!") +
           QStringLiteral("\n\nBitte korrigieren Sie die Eingabe.");
}

QString SizeText(double value) {
    return kvx::Format::FloatToStr(value);
}

bool ShowcaseNameLess(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        QCollator german{QLocale(QLocale::German, QLocale::Germany)};
        german.setCaseSensitivity(Qt::CaseInsensitive);
        return german;
    }();
    const int order = collator.compare(a, b);
    // "vitrine" and "Vitrine" compare equal in the collator, so the character code decides: "V" is
    // 86 and "v" 118, which puts the capital first. std::sort keeps no order among equals, so the
    // tie must be broken here.
    return order != 0 ? order < 0 : a < b;
}

void SortShowcaseNames(QStringList& names) {
    std::sort(names.begin(), names.end(), ShowcaseNameLess);
}

} // namespace kvxshowcases
