#pragma once

#include <vector>

class TVLTrain;
class TVLWaggon;
class VLConfigurationData;

// Where the poster puts a train's formation, in millimetres. The report draws
// the car symbols and the section letters with it; the post-processor places
// the car pictures, their class boxes and pictograms and the position marker
// with it. Nothing else computes where a car stands, so a picture lands on
// the car whose symbol the report would draw.
//
// Lengths are millimetres of the report, measured from the left edge of a
// band (the report page's left margin). The report is printed at a scale, so
// a report length L lands on the paper as L x scale / 100.
//
// Units of the settings: the train start (KORREKTUR_WIN7_STARTTRAIN_*,
// POSITION_StartTrain_*) and the advances of the items (TRAINSPLITTER_*_WIN7)
// are report pixels of the print zoom, 9.45 per millimetre, whatever the
// screen; the section-letter step (TRAINSPLITTER_SHORT) and the car sizes
// (SIZE_Wagon_*) are millimetres.
class PosterGeometry {
public:
    // The settings that the geometry uses, in millimetres.
    struct Measures {
        double StartLeft = 0;     // left edge of the first formation column
        double StartTop = 0;      // top of the formation in its band
        double ShortAdvance = 0;  // a short item, and one formation column
        double LongAdvance = 0;   // a long item (heads and arrows of other lengths too)
        double ShortAdvance1 = 0; // a short car of width variant 1
        double LongAdvance1 = 0;  // a long car of width variant 1
        double LetterLeft = 0;    // the first section letter's column
        double LetterStep = 0;    // one column of the section-letter line
        double ShortWidth = 0;    // the symbol of a short head or arrow
        double LongWidth = 0;     // the symbol of a long head or arrow
        double ShortWidth1 = 0;   // a short car of width variant 1 without a width of its own
        double LongWidth1 = 0;    // a long car of width variant 1 without a width of its own
    };
    static Measures FromSettings(const VLConfigurationData& settings);

    // The geometry of the settings object.
    PosterGeometry();
    explicit PosterGeometry(const Measures& measures) : m_(measures) {}

    const Measures& Values() const { return m_; }

    // One formation item in its train's band.
    struct Place {
        const TVLWaggon* Item = nullptr;
        double Left = 0;    // its left edge
        double Advance = 0; // the room it takes along the formation
        double Width = 0;   // the car itself: its symbol, and its picture
    };
    // Every item of the train, in order: the train starts at its first
    // formation column (TrainBeginIndex, the grid's column 7 being the first),
    // a train aligned to its right end moves right by what its narrower cars
    // save, and each item takes its advance.
    std::vector<Place> Formation(const TVLTrain& train) const;
    // The height of a train row of the report.
    static constexpr double kRowHeight = 26.5;
    // The top of the formation below the top of its band.
    double FormationTop() const { return m_.StartTop; }

    double Advance(const TVLWaggon& item) const;
    double Width(const TVLWaggon& item) const;

    // Left edge of a column of the track grid in the section-letter line
    // (column 7 holds the first letter position); the section letters and
    // the sections of the position marker stand there.
    double LetterColumnLeft(int gridColumn) const;
    // The train area: 44 columns from the first formation column.
    static constexpr int kTrainAreaColumns = 44;
    double TrainAreaLeft() const { return LetterColumnLeft(7); }
    double TrainAreaRight() const { return LetterColumnLeft(7 + kTrainAreaColumns); }

private:
    Measures m_;
};
