/*
 * Orders pictogram letters by a value looked up in the settings, and trains by time text or by
 * number. The comparers answer below, equal or above zero, and SortTrains takes one of them as a
 * function pointer. Train numbers are compared as digit texts, so their length is not bound to an
 * integer's range.
 */
#include "document/SortComparers.h"

#include <algorithm>

#include "settings/VLConfigurationData.h"

namespace {

int PictogramValue(const QString& entry) {
    const QString letter = entry.trimmed();
    if (letter.isEmpty())
        return 0;
    // Without settings each letter counts 0, so a stable sort leaves the list in its order.
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (!settings)
        return 0;
    static const QString kSymbolsLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz{}");
    const int kind =
        kSymbolsLetters.contains(letter) ? VLConfigurationData::skSYMBOLS : VLConfigurationData::skSYMBOLS_G;
    return settings->getSectionValueInt(kind, letter, 0);
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The digits of a train number without leading zeros, or null when the
// number is no whole number.
bool NumberDigits(const TVLTrain* train, QString& digits) {
    if (!train)
        return false;
    const QString number = train->No.trimmed();
    if (number.isEmpty())
        return false;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // The loop stops before the last digit: "007" becomes "7", and "000" keeps one zero and equals
    // "0".
    qsizetype zeros = 0;
    while (zeros + 1 < number.size() && number[zeros] == u'0')
        ++zeros;
    digits = number.mid(zeros);
    return true;
}

} // namespace

int ComparePictogramLetters(const QStringList& list, int index1, int index2) {
    // An index outside the list counts 0, the same as an empty entry.
    const int first = index1 >= 0 && index1 < list.size() ? PictogramValue(list[index1]) : 0;
    const int second = index2 >= 0 && index2 < list.size() ? PictogramValue(list[index2]) : 0;
    return (first > second) - (first < second);
}

void SortPictogramLetters(QStringList& letters) {
    // The values are looked up once per letter, before the sort, instead of again in each
    // comparison.
    std::vector<std::pair<int, QString>> keyed;
    keyed.reserve(letters.size());
    for (const QString& letter : letters)
        keyed.emplace_back(PictogramValue(letter), letter);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    letters.clear();
    for (auto& entry : keyed)
        letters.append(std::move(entry.second));
}

int CompareTrainsByTime(const TVLTrain* train1, const TVLTrain* train2) {
    const QString time1 = train1 ? train1->Time : QString();
    const QString time2 = train2 ? train2->Time : QString();
    return Sign(QString::compare(time1, time2, Qt::CaseInsensitive));
}

int CompareTrainsByNumber(const TVLTrain* train1, const TVLTrain* train2) {
    QString digits1;
    QString digits2;
    const bool has1 = NumberDigits(train1, digits1);
    const bool has2 = NumberDigits(train2, digits2);
    if (!has1 || !has2)
        return has1 ? -1 : (has2 ? 1 : 0);
    // With leading zeros gone, more digits mean a larger number: "99" comes before "100" by length
    // alone.
    if (digits1.size() != digits2.size())
        return digits1.size() < digits2.size() ? -1 : 1;
    // At equal length the order of the digit texts is the order of the numbers.
    return Sign(QString::compare(digits1, digits2));
}

void SortTrains(TrainList& trains, TrainComparer compare) {
    std::stable_sort(trains.begin(), trains.end(),
                     [compare](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}
