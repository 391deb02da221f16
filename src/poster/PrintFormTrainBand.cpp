// The train band of the poster report: one row per train with time, train
// numbers, name, remarks, destinations and the formation, and the pool of
// labels that the variable texts of a row are drawn from.

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/TextFitFonts.h"
#include "document/VLTrack.h"
#include "platform/TextCodec.h"
#include "platform/TextMeasure.h"
#include "platform/Ui.h"
#include "platform/report/ReportUnits.h"
#include "poster/FittingStart.h"
#include "poster/PosterGeometry.h"
#include "poster/PrintForm.h"
#include "poster/VLGraphicContainer.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

using kvx::ReportLabel;
using kvx::units::ReportPixelsToMm;

namespace {

VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

const QString kAirportMark = QStringLiteral("\"Flug\"");
const QString kStadiumMark = QStringLiteral("\"Stadion\"");

// Remarks never print smaller than this, however many lines they have.
constexpr double kSmallestRemarkSize = 6;
// Nor train numbers, however long they are.
constexpr double kSmallestNumberSize = 6;
// Millimetres kept free between the texts of neighbouring columns.
constexpr double kColumnGap = 1;

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

// ---------------------------------------------------------------- label pool

ReportLabel* TPrintForm::NextDynamicLabel() {
    VLConfigurationData& s = Settings();
    if (DynamicLabelIndex < s.DYN_LABEL_COUNT) {
        const int index = DynamicLabelIndex++;
        if (index < int(DynamicLabels.size()))
            return DynamicLabels[index].get();
        poolExhausted_ = true;
        return nullptr;
    }
    // The pool is too small: the next print makes one twice the size.
    poolExhausted_ = true;
    s.DYN_LABEL_COUNT *= 2;
    s.WriteInteger(QStringLiteral("REPORTSETTINGS"), QStringLiteral("DYN_LABEL_COUNT"), s.DYN_LABEL_COUNT);
    return nullptr;
}

ReportLabel* TPrintForm::AppendTextLabel(ReportLabel* anchor, const QString& text, bool bold,
                                         const QColor& colour, const kvx::TextFont& font) {
    try {
        ReportLabel* label = NextDynamicLabel();
        if (!label) {
            qrMainReport.Cancel();
            return nullptr;
        }
        kvx::TextFont f = anchor->Font();
        f.family = font.family;
        f.pointSize = font.pointSize;
        f.bold = bold;
        f.italic = false;
        f.underline = false;
        f.color = colour;
        label->SetFont(f);
        label->SetText(text);
        label->SetLeft(anchor->Left() + ReportPixelsToMm(3 * TextWidth(anchor->Font(), anchor->Text())));
        label->SetTop(anchor->Top());
        return label;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::AppendTextLabel", &e);
        return nullptr;
    }
}

bool TPrintForm::AppendPictogramLabel(ReportLabel* anchor, const QString& text, bool bold, int verticalOffset,
                                      const QColor& colour, const kvx::TextFont& font) {
    try {
        kvx::TextFont glyphFont = font;
        glyphFont.family = QStringLiteral("ZR");
        ReportLabel* label = AppendTextLabel(anchor, text, bold, colour, glyphFont);
        if (!label)
            return false;
        label->SetTop(anchor->Top() + ReportPixelsToMm(verticalOffset));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::AppendPictogramLabel", &e);
        return false;
    }
}

namespace {

// One run of letters or of other characters of a train-number line, where
// the block places it (report pixels).
struct NumberRun {
    QString Text;
    bool Letters = false;
    double Left = 0;
    double Top = 0;
};

} // namespace

bool TPrintForm::SetTrainNumbers(const QString& colour, const QString& type1, const QString& no1,
                                 const QString& type2, const QString& no2, const QString& type3,
                                 const QString& no3, const QString& type4, const QString& no4,
                                 const kvx::TextFont& measuringFont, int firstTop, int firstLeft) {
    try {
        QStringList lines;
        const QString pairs[4][2] = {{type1, no1}, {type2, no2}, {type3, no3}, {type4, no4}};
        for (const auto& pair : pairs)
            if (!pair[0].trimmed().isEmpty() || !pair[1].trimmed().isEmpty())
                lines << (pair[0].trimmed() + u' ' + pair[1].trimmed()).trimmed();
        double size = 27, factor = 6;
        int step = 90;
        if (lines.size() == 4) {
            size = 14;
            step = 55;
            factor = 3;
        } else if (lines.size() == 3) {
            size = 20;
            step = 70;
            factor = 5;
        }
        const QColor textColour = posteritems::Colour(WinColor(colour.toLongLong()));
        const auto printedFont = [&](bool letters, double points) {
            kvx::TextFont f;
            f.family = measuringFont.family;
            f.pointSize = points;
            f.bold = letters;
            f.color = textColour;
            return f;
        };
        const auto printedWidth = [&](const NumberRun& run, double points) {
            return kvx::units::MmToReportPixels(
                kvx::TextMeasure::Instance().WidthMm(printedFont(run.Letters, points), run.Text));
        };
        // The runs of every line and where they stand at a size: each run
        // follows the one before it by the measured width times the factor,
        // and never starts inside the run before it (bold letters are wider
        // than the measuring font says). Gives the rightmost printed edge.
        std::vector<NumberRun> runs;
        const auto layOut = [&](double points, double widthFactor) {
            runs.clear();
            double right = firstLeft;
            double top = firstTop; // report pixels
            for (const QString& line : lines) {
                double x = firstLeft; // report pixels
                for (QChar c : line) {
                    const bool letter = IsAsciiLetter(c);
                    if (!runs.empty() && runs.back().Top == top && runs.back().Letters == letter) {
                        runs.back().Text += c;
                        continue;
                    }
                    if (!runs.empty() && runs.back().Top == top) {
                        const NumberRun& before = runs.back();
                        x = std::max(x + TextWidth(measuringFont, before.Text) * widthFactor,
                                     before.Left + printedWidth(before, points));
                    }
                    runs.push_back({QString(c), letter, x, top});
                }
                if (!runs.empty() && runs.back().Top == top)
                    right = std::max(right, runs.back().Left + printedWidth(runs.back(), points));
                top += step;
            }
            return right;
        };
        // The block keeps to the "Zug" column: a line too long for it at its
        // size (long categories and numbers) prints smaller, so that it does
        // not run into the train name and remarks.
        const double limit = kvx::units::MmToReportPixels(lName->Left() - kColumnGap);
        const double designedSize = size, designedFactor = factor;
        double right = layOut(size, factor);
        if (right > limit && right > firstLeft) {
            size = std::max(kSmallestNumberSize,
                            std::floor(designedSize * (limit - firstLeft) / (right - firstLeft) * 2) / 2);
            for (;;) {
                factor = designedFactor * size / designedSize;
                right = layOut(size, factor);
                if (right <= limit || size <= kSmallestNumberSize)
                    break;
                size -= 0.5;
            }
        }
        for (const NumberRun& run : runs) {
            ReportLabel* current = NextDynamicLabel();
            if (!current) {
                qrMainReport.Cancel();
                return false;
            }
            current->SetText(QString());
            current->SetFont(printedFont(run.Letters, size));
            // Report pixels are 1/9.45 mm whatever the screen (see
            // SetRemarkAndDirectionFields): no screen scaling here.
            current->SetTop(ReportPixelsToMm(run.Top));
            current->SetLeft(ReportPixelsToMm(run.Left));
            current->SetText(run.Text);
        }
        return true;
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen von Zugname und Zugnummer (VL-0063)!"));
        return false;
    }
}

// ---------------------------------------------------------------- one train row

void TPrintForm::qrTrainSubDetailNeedData(bool& moreData) {
    try {
        for (ReportLabel* label : {lDest1, lDest2, lDest3, lDest4})
            label->SetText(QString());
        DynamicLabelIndex = 0;
        moreData = true;
        printingTrain_ = nullptr;
        if (!CurrentTrack || CurrentRow >= int(CurrentTrack->Trains.size()) || CurrentRow == RowLimit) {
            TrackDone = true;
            moreData = false;
            return;
        }
        // A full page ends the block; the next header starts a new page.
        if (PageIsFull()) {
            moreData = false;
            return;
        }
        TVLTrain* train = CurrentTrack->Trains[CurrentRow].get();
        bool laidOut = ClearTrainBand() && train;
        if (laidOut) {
            SetNameAndRemarks(train);
            const QString colour = QString::number(Settings().getTrainTypeColor(train->Type));
            for (const auto& label : DynamicLabels) {
                label->SetLeft(0);
                label->SetTop(0);
                label->SetText(QString());
            }
            // The numbers are measured in the remarks' font at the size of
            // the name, which many remark lines do not make smaller.
            kvx::TextFont measuring = mAnno->Font();
            measuring.pointSize = lName->Font().pointSize;
            laidOut = SetTrainNumbers(colour, train->Type, train->No, train->Type2, train->No2, train->Type3,
                                      train->No3, train->Type4, train->No4, measuring, 8, 344);
        }
        if (laidOut) {
            double top = 0, height = 0; // report pixels
            if (train->Name.trimmed().isEmpty()) {
                top = 1;
                height = 242;
            } else {
                top = lName->Font().pointSize == 12 ? 50 : 55;
                height = 193;
            }
            mAnno->SetHeight(ReportPixelsToMm(height));
            mAnno->SetTop(ReportPixelsToMm(top));

            const QString time = train->Time;
            if (time == QLatin1String(".") || time == QLatin1String("99.99")) {
                lZeit->SetText(QString());
            } else {
                QString shown = time;
                const qsizetype dot = shown.indexOf(u'.');
                if (dot >= 0)
                    shown[dot] = u':';
                lZeit->SetText(shown);
            }
            laidOut = SetDestinations(train) && PlaceComposition(train);
        }
        if (!laidOut) {
            // A train that cannot be laid out is left out, so that the next
            // header does not ask for it again and again.
            if (!qrMainReport.Cancelled())
                ++CurrentRow;
            moreData = false;
            return;
        }
        printingTrain_ = train;
        ++CurrentRow;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::qrTrainSubDetailNeedData", &e);
        ++CurrentRow;
        moreData = false;
    }
}

bool TPrintForm::PageIsFull() const {
    // The rows of this track block on this page: a page holds MaxTrainCount
    // trains, whatever the pages before held.
    if (MaxTrainCount > 0 && blockRowsOnPage_ >= MaxTrainCount && blockPage_ == qrMainReport.PageCount())
        return true;
    // A single-track poster starts a new page with its header rather than let
    // a train row or the footer strip run onto a page without one; a block
    // that holds no row yet prints one whatever, so that it cannot repeat
    // endlessly.
    if (PrintTracks || blockRowsOnPage_ == 0 || blockPage_ != qrMainReport.PageCount())
        return false;
    const double legend = qrLegende->Enabled() ? qrLegende->Height() : 0;
    const double limit = qrMainReport.PageLength() - qrMainReport.BottomMargin() - legend;
    return qrMainReport.CurrentY() + qrTrainSubDetail->Height() + qrTrainDetailFooter->Height() >
           limit + 1e-6;
}

void TPrintForm::RowPrinted(const kvx::ReportBand& band) {
    if (!printingTrain_)
        return;
    const int page = qrMainReport.PageCount();
    if (page != blockPage_) {
        blockPage_ = page;
        blockRowsOnPage_ = 0;
    }
    ++blockRowsOnPage_;
    TVLPrintedReport::Row row;
    row.Train = printingTrain_;
    row.Page = page;
    row.Left = qrMainReport.LeftMargin();
    row.Top = qrMainReport.CurrentY() - band.Height();
    row.Height = band.Height();
    PrintedRows.push_back(row);
    printingTrain_ = nullptr;
}

bool TPrintForm::SetNameAndRemarks(TVLTrain* train) {
    try {
        lName->SetText(train->Name);
        if (!train->Type.trimmed().isEmpty())
            lName->SetFontColor(posteritems::Colour(Settings().getTrainTypeColor(train->Type)));
        QStringList lines = kvx::TextCodec::SplitLines(train->Anno);
        const qsizetype rows = lines.size() + (train->Name.trimmed().isEmpty() ? 0 : 1);
        double size = rows > 4 ? 12 : 14;
        lName->SetFontSize(size);
        // More remark lines than the row holds at that size print smaller,
        // rather than run over the train in the next row.
        const double room = ReportPixelsToMm(train->Name.trimmed().isEmpty() ? 242 : 193);
        const auto height = [&](double points) {
            kvx::TextFont font = mAnno->Font();
            font.pointSize = points;
            return double(lines.size()) * kvx::TextMeasure::Instance().LineHeightMm(font);
        };
        while (size > kSmallestRemarkSize && height(size) > room + 1e-9)
            size -= 0.5;
        mAnno->SetFontSize(size);
        mAnno->SetAutoSize(true);
        for (QString& line : lines)
            line = CutToWidth(mAnno->Font(), line, RemarkWidth);
        mAnno->SetLines(lines);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Maximallänge  (VL-0058)!"));
    }
    return true;
}

TPrintForm::MarkedText TPrintForm::ApplyMarkRule(const QString& text) const {
    MarkedText result;
    result.Text = text;
    const VLConfigurationData& s = Settings();
    for (const auto& [mark, glyph, correction] :
         {std::tuple{kAirportMark, QStringLiteral("z"), s.KORREKTUR_FLUG},
          std::tuple{kStadiumMark, QStringLiteral("9"), s.KORREKTUR_STADION}}) {
        const qsizetype at = text.indexOf(mark);
        if (at < 0)
            continue;
        result.Text = (text.left(at) + text.mid(at + mark.size())).trimmed();
        result.Glyph = glyph;
        result.Offset = -int(correction);
        break;
    }
    return result;
}

double TPrintForm::GlyphWidth(const kvx::TextFont& font, const QString& glyph) {
    if (glyph.isEmpty())
        return 0;
    kvx::TextFont glyphFont = font;
    glyphFont.family = QStringLiteral("ZR");
    return kvx::TextMeasure::Instance().WidthScreenPixels(glyphFont, glyph);
}

QString TPrintForm::CutBeforeGlyph(const kvx::TextFont& font, const QString& text, const QString& glyph,
                                   double limit) {
    // The glyph follows the text by the text's offset, not its width: the
    // text is cut so that the glyph, too, stays in the column.
    const double glyphWidth = GlyphWidth(font, glyph);
    return FittingStart(text, [&](const QString& start) {
        return std::max(double(TextWidth(font, start)),
                        TextFitFonts::FollowingOffset(font, start) + glyphWidth) <= limit;
    });
}

void TPrintForm::SetMarkedText(ReportLabel* label, const QString& text) {
    const MarkedText marked = ApplyMarkRule(text);
    label->SetFontName(QStringLiteral("ZA Vuve Zeze"));
    if (marked.Glyph.isEmpty()) {
        // Cut when it is printed (lDest1Print).
        label->SetText(marked.Text);
        return;
    }
    label->SetText(CutBeforeGlyph(label->Font(), marked.Text, marked.Glyph, DestinationWidth));
    AppendPictogramLabel(label, marked.Glyph, label->Font().bold, marked.Offset, label->Font().color,
                         label->Font());
}

bool TPrintForm::SetDestinations(TVLTrain* train) {
    try {
        ReportLabel* labels[4] = {lDest1, lDest2, lDest3, lDest4};
        double top = 3; // report pixels
        for (int i = 0; i < 4; ++i) {
            labels[i]->SetTop(ReportPixelsToMm(top));
            labels[i]->SetFontSize(14);
            top += 55;
        }
        const QStringList& via = train->DestVia;
        auto setStyles = [&](bool b1, bool b2, bool b3, bool b4) {
            const bool bold[4] = {b1, b2, b3, b4};
            for (int i = 0; i < 4; ++i)
                labels[i]->SetFontStyle(bold[i]);
        };
        if (!train->SecondDestination && !train->ThirdFourthDestination) {
            setStyles(false, false, false, true);
            for (int i = 0; i < 3 && i < via.size(); ++i)
                SetMarkedText(labels[i], via[i]);
            SetMarkedText(lDest4, train->Dest);
        } else if (train->SecondDestination) {
            setStyles(false, true, false, true);
            for (int i = 0; i < 4 && i < via.size(); ++i) {
                if (i % 2 == 1) {
                    SetMarkedText(labels[i], via[i]);
                } else {
                    labels[i]->SetFontName(QStringLiteral("ZA Vuve Zeze"));
                    labels[i]->SetText(via[i]);
                }
            }
        } else {
            setStyles(false, false, false, false);
            for (int p = 0; p < 4 && 2 * p < via.size(); ++p) {
                ReportLabel* label = labels[p];
                label->SetFontName(QStringLiteral("ZA Vuve Zeze"));
                const QString& range = via[2 * p];
                // The destination follows its range on the same line: both
                // keep to the direction column, counted as the part's gauge
                // counts (TextFitFonts::PartWidth), so that a part the gauge
                // calls cut is cut here and nothing runs into the formation.
                const QString shownRange = range.contains(kAirportMark) || range.contains(kStadiumMark)
                                               ? QString()
                                               : CutToWidth(label->Font(), range, DestinationWidth);
                label->SetText(shownRange);
                if (2 * p + 1 >= via.size())
                    continue;
                const MarkedText destination = ApplyMarkRule(via[2 * p + 1]);
                const TextFitFonts fonts{label->Font(), label->Font(), label->Font()};
                const double offset = TextFitFonts::FollowingOffset(label->Font(), shownRange);
                kvx::TextFont bold = label->Font();
                bold.bold = true;
                const QString shown = FittingStart(destination.Text, [&](const QString& start) {
                    double right = TextFitFonts::PartWidth(fonts, shownRange, start);
                    if (!destination.Glyph.isEmpty())
                        right = std::max(right, offset + TextFitFonts::FollowingOffset(bold, start) +
                                                    GlyphWidth(bold, destination.Glyph));
                    return right <= DestinationWidth;
                });
                ReportLabel* placed = AppendTextLabel(label, shown, true, QColor(Qt::black), label->Font());
                if (placed && !destination.Glyph.isEmpty())
                    AppendPictogramLabel(placed, destination.Glyph, true, destination.Offset,
                                         placed->Font().color, placed->Font());
            }
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::SetDestinations", &e);
        return false;
    }
}

bool TPrintForm::PlaceComposition(TVLTrain* train) {
    try {
        // The one poster geometry places the items, so that the car pictures
        // of the post-processor land where the symbols stand.
        const PosterGeometry geometry;
        for (const PosterGeometry::Place& place : geometry.Formation(*train))
            DrawWaggonGraphic(place.Item, place.Left, geometry.FormationTop());
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::PlaceComposition", &e);
        return false;
    }
}

bool TPrintForm::DrawWaggonGraphic(const TVLWaggon* item, double left, double top) {
    try {
        TVLGraphicContainer* symbol = Station ? TVLGraphicContainer::Of(*Station, item) : nullptr;
        if (symbol)
            symbol->SetBeforePrint(qrTrainSubDetail, TrackDone, top, left);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::DrawWaggonGraphic", &e);
        return false;
    }
}

bool TPrintForm::ClearTrainBand() {
    try {
        if (!MovedControls)
            return true;
        for (const ReportItem& control : *MovedControls) {
            if (control->Parent() && control->Parent()->Name() == QLatin1String("qrTrainSubDetail"))
                posteritems::MoveOnto(control.get(), qrSpaceReport);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::ClearTrainBand", &e);
        return false;
    }
}
