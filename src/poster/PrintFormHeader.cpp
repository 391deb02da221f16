// The track headers of the poster report: title, track and languages of
// every track block, the header layouts of a job, and the section-letter
// boxes of header and footer.

#include <algorithm>

#include "document/VLTrack.h"
#include "platform/report/ReportUnits.h"
#include "poster/PosterGeometry.h"
#include "poster/PrintForm.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

using kvx::ReportLabel;
using kvx::ReportShape;
using kvx::units::ReportPixelsToMm;

namespace {

// Fills the header band of each track block and stands the section letters in the header and
// footer bands. SetupHeaderLanguages switches the band between a large and a narrow layout.
// qrTrainDetailHeaderNeedData starts a block: with a track list it takes the next track, writes
// its labels and letters and resets the row counters from which the train band then reads; without
// one it goes on until that band has set TrackDone. Label texts and font sizes have to be set
// before KeepHeaderLabelsApart runs, since it places labels by the right edges of their
// neighbours.
VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

// The part of a track name from its first blank on, blank included; the
// whole name when it has none ("Gleis 13" gives " 13").
QString TrackSuffix(const QString& name) {
    const qsizetype blank = name.indexOf(u' ');
    return blank < 0 ? name : name.mid(blank);
}

} // namespace

// LanguageVariant 2 adds English, 3 adds French and 4 adds both; other values add no second
// language and only get the spacing step. Labels are enabled here but never disabled, so one
// switched on by an earlier call stays on.
void TPrintForm::SetTrackLanguageLabels(const QString& trackName) {
    const QString suffix = TrackSuffix(trackName);
    switch (LanguageVariant) {
    case 2:
        for (ReportLabel* label :
             {qrlEnglish1, qrlEnglish2, qrlTimeEnglish, qrlTrainEnglish, qrlAnnoEnglish, qrlDirectionEnglish})
            label->SetEnabled(true);
        // The suffix brings its own blank, so "Gleis 13" becomes "Platform 13" without a separator
        // being added here.
        qrlEnglish2->SetText(QStringLiteral("Platform") + suffix);
        break;
    case 3:
        for (ReportLabel* label :
             {qrlFrench3, qrlFrench4, qrlTimeEnglish, qrlTrainEnglish, qrlAnnoEnglish, qrlDirectionEnglish})
            label->SetEnabled(true);
        qrlFrench4->SetText(QStringLiteral("Voie") + suffix);
        // The French column heads stand in the places of the English ones.
        qrlTimeEnglish->SetText(qrlTimeFrench->Text());
        qrlTrainEnglish->SetText(qrlTrainFrench->Text());
        qrlAnnoEnglish->SetText(qrlAnnoFrench->Text());
        qrlDirectionEnglish->SetText(qrlDirectionFrench->Text());
        break;
    case 4: {
        for (ReportLabel* label :
             {qrlEnglish1, qrlEnglish2, qrlSeperator, qrlFrench1, qrlFrench2, qrlTimeEnglish, qrlTrainEnglish,
              qrlAnnoEnglish, qrlDirectionEnglish, qrlTimeFrench, qrlTrainFrench, qrlAnnoFrench,
              qrlDirectionFrench, qrlTimeSeperator, qrlTrainSeperator, qrlAnnoSeperator,
              qrlDirectionSeperator})
            label->SetEnabled(true);
        qrlEnglish2->SetText(QStringLiteral("Platform") + suffix);
        qrlFrench2->SetText(QStringLiteral("Voie") + suffix);
        // A longer track number pushes the French part to the right.
        const double shift = suffix.size() > 2 ? ReportPixelsToMm(88.0 * (suffix.size() - 2)) : 0;
        // The blank counts in the suffix length: " 3" has size 2 and shifts nothing, " 13" shifts
        // by 88 report pixels and " 13a" by 176. The shift is added to the stored designed places,
        // not to the current ones, so it does not add up from track to track.
        qrlSeperator->SetLeft(seperatorLeft_ + shift);
        qrlFrench1->SetLeft(french1Left_ + shift);
        qrlFrench2->SetLeft(french2Left_ + shift);
        break;
    }
    default:
        break;
    }
    // Has to follow the switch: the separator is placed by the right edge of qrlEnglish2, whose
    // text has just changed.
    KeepHeaderLabelsApart();
}

void TPrintForm::KeepHeaderLabelsApart() {
    // The designed places suit the faces the layout was drawn for; a wider
    // stand-in face would let a text run into the one after it, which then
    // moves on.
    auto after = [](const ReportLabel* before, ReportLabel* label, double designedLeft) {
        const double gap = 3;
        // With the text before ending at 50, a label designed for 45 moves to 53, while one
        // designed for 60 stays there. A disabled or hidden label before it takes no room, so the
        // designed place holds.
        label->SetLeft(before->Enabled() && before->Visible() ? std::max(designedLeft, before->Right() + gap)
                                                              : designedLeft);
    };
    after(QRLabel1, QRLabel16, kTrackLabelLeft);
    after(qrlEnglish1, qrlEnglish2, kEnglish2Left);
    after(qrlFrench3, qrlFrench4, kFrench4Left);
    // These three have no fixed place: their current left, already shifted by
    // SetTrackLanguageLabels, is the least they may have. They go from left to right so that a
    // push on one reaches the next. A second call with unchanged texts moves nothing.
    if (LanguageVariant == 4) {
        after(qrlEnglish2, qrlSeperator, qrlSeperator->Left());
        after(qrlSeperator, qrlFrench1, qrlFrench1->Left());
        after(qrlFrench1, qrlFrench2, qrlFrench2->Left());
    }
}

// On an exception the error is logged and false returned; changes made up to then stay in place.
bool TPrintForm::SetupHeaderLanguages(bool largeHeader) {
    try {
        if (largeHeader) {
            qrTrainDetailHeader->SetHeight(116);
            QRShape1->SetTop(95);
            for (ReportLabel* label : {QRLabel1, QRLabel16}) {
                label->SetTop(39);
                label->SetFontSize(72);
            }
            qriLogo->SetVisible(true);
            qriLogo->SetParent(qrTrainDetailHeader);
            qriLogo->SetWidth(224);
            qriLogo->SetTop(14);
            qrErstellDatum->SetParent(qrTrainDetailHeader);
            qrErstellDatum->SetWidth(148);
            qrErstellDatum->SetTop(50);
            qrErstellDatum->SetVisible(true);
            qrStation_Name->SetVisible(true);
            // The narrow header stays German.
            if (CurrentTrack)
                SetTrackLanguageLabels(CurrentTrack->No);
            // Also needed when no track is current yet, because the font size set above can change
            // where QRLabel1 ends.
            KeepHeaderLabelsApart();
        } else {
            qrTrainDetailHeader->SetHeight(36);
            for (ReportLabel* label : {QRLabel2, QRLabel3, QRLabel4, QRLabel6})
                label->SetTop(20);
            QRShape1->SetTop(15);
            for (ReportLabel* label : {QRLabel1, QRLabel16}) {
                label->SetTop(0);
                label->SetFontSize(24);
            }
            // Date and logo are hidden, shrunk to width zero and parked on qrSpaceReport. The
            // large branch restores parent, width, top and visibility, so a property changed here
            // needs its counterpart there.
            qrErstellDatum->SetVisible(false);
            qrErstellDatum->SetWidth(0);
            qrErstellDatum->SetTop(0);
            qrErstellDatum->SetParent(qrSpaceReport);
            qriLogo->SetVisible(false);
            qriLogo->SetWidth(0);
            qriLogo->SetTop(-100);
            qriLogo->SetParent(qrSpaceReport);
            qrStation_Name->SetVisible(false);
            KeepHeaderLabelsApart();
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::SetupHeaderLanguages", &e);
        return false;
    }
}

void TPrintForm::qrTrainDetailHeaderNeedData(bool& moreData) {
    if (!PrintTracks) {
        // The header repeats before every page of the track.
        moreData = !TrackDone;
        StartBlock();
        return;
    }
    if (TrackIndex >= int(PrintTracks->size())) {
        moreData = false;
        return;
    }
    try {
        qrTrainDetailHeader->SetForceNewPage(false);
        CurrentTrack = (*PrintTracks)[TrackIndex];
        SetRemarkAndDirectionFields();
        QRLabel16->SetText(CurrentTrack->No);
        SetTrackLanguageLabels(CurrentTrack->No);
        // The result is not looked at: if the letters fail, the track still prints.
        DrawSectionLetters(CurrentTrack->Reference, true);
        ++TrackIndex;
        RowIndex = 0;
        // qrTrainSubDetailNeedData reads the trains from this index on; a count left from the
        // track before would skip the first trains of this one.
        CurrentRow = 0;
        TrackDone = false;
        StartBlock();
        moreData = true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::qrTrainDetailHeaderNeedData", &e);
        // A track whose header cannot be set up is left out.
        ++TrackIndex;
        // Of three tracks, a failure at index 1 goes on with index 2, while one at index 2 ends
        // the list.
        moreData = TrackIndex < int(PrintTracks->size());
    }
}

bool TPrintForm::DrawSectionLetters(const QString& letters, bool) {
    try {
        const VLConfigurationData& s = Settings();
        double labelTop = s.LABEL_POS_TOP_UPPER, boxTop = s.SHAPE_POS_TOP_UPPER;
        // The narrow header is 36 high instead of 116, so its boxes and letters stand 80 higher.
        // The footer places do not change.
        if (!LargeHeader) {
            labelTop -= 80;
            boxTop -= 80;
        }
        // The controls are reused for every track. Clearing them all first keeps letters of a
        // longer line from staying behind a shorter one.
        for (const auto& control : SectionLetterControls) {
            if (auto* shape = dynamic_cast<ReportShape*>(control.get())) {
                shape->SetBounds(ReportPixelsToMm(-100), ReportPixelsToMm(-100), ReportPixelsToMm(1),
                                 ReportPixelsToMm(1));
                shape->SetVisible(false);
            } else if (auto* label = dynamic_cast<ReportLabel*>(control.get())) {
                label->SetLeft(0);
                label->SetTop(0);
                label->SetText(QString());
            }
        }
        const kvx::TextFont letterFont =
            posteritems::Font(QStringLiteral("Arial"), 24, false, false, Qt::white);
        const QColor nightBlue = posteritems::Colour(s.CMYK_NIGHTBLUE);
        auto box = [&](kvx::ReportControl* control, kvx::ReportContainer* band, double left, double top) {
            // The cast is unchecked: the pool must hold shape and label in turn, as the calls
            // below take them.
            auto* shape = static_cast<ReportShape*>(control);
            shape->SetParent(band);
            shape->SetBrushColor(nightBlue);
            shape->SetPenWidth(ReportPixelsToMm(3));
            shape->SetBounds(left, top, 13, 13);
            shape->SetVisible(true);
        };
        auto letter = [&](kvx::ReportControl* control, kvx::ReportContainer* band, double left, double top,
                          QChar ch) {
            auto* label = static_cast<ReportLabel*>(control);
            label->SetParent(band);
            label->SetAutoSize(true);
            label->SetFont(letterFont);
            label->SetTransparent(true);
            // The letter lies over its filled box and would be hidden if the box were drawn later.
            label->BringToFront();
            label->SetText(QString(ch));
            label->SetLeft(left);
            label->SetTop(top);
        };
        const PosterGeometry geometry;
        size_t next = 0;
        for (int i = 1; i <= letters.size(); ++i) {
            const QChar ch = letters[i - 1];
            // A blank uses up a column but no controls: in "A B", A stands over column 7 and B
            // over column 9, yet B takes controls 4 to 7.
            if (ch == u' ')
                continue;
            // 52 controls hold 13 letters.
            if (next + 4 > SectionLetterControls.size())
                break;
            // Position i of the letter line stands over grid column i + 6.
            const double x = geometry.LetterColumnLeft(i + 6);
            box(SectionLetterControls[next].get(), qrTrainDetailHeader, s.SHAPE_POS_LEFT_UPPER + x, boxTop);
            letter(SectionLetterControls[next + 1].get(), qrTrainDetailHeader, s.LABEL_POS_LEFT_UPPER + x,
                   labelTop, ch);
            // The same x serves header and footer, so both copies of a letter mark the same grid
            // column.
            box(SectionLetterControls[next + 2].get(), qrTrainDetailFooter, s.SHAPE_POS_LEFT_BOTTOM + x,
                s.SHAPE_POS_TOP_BOTTOM);
            letter(SectionLetterControls[next + 3].get(), qrTrainDetailFooter, s.LABEL_POS_LEFT_BOTTOM + x,
                   s.LABEL_POS_TOP_BOTTOM, ch);
            next += 4;
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::DrawSectionLetters", &e);
        return false;
    }
}
