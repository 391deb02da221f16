#include "document/VLTrack.h"

#include <exception>

const QString TVLTrack::DefaultReference = QStringLiteral(" A   B   C   D   E   F");

TVLTrack::TVLTrack(const Values& v, TrainList trains)
    : Row1(v.Row1), Row2(v.Row2), No(v.No), Annotation(v.Annotation), Reference(v.Reference),
      Trains(std::move(trains)) {}

bool TVLTrack::SetHeader(const QString& row1, const QString& row2, const QString& no) {
    try {
        Row1 = row1;
        Row2 = row2;
        No = no;
        BannerText.clear();
        Reference = DefaultReference;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
