#pragma once

#include <QString>
#include <QStringList>

namespace kvx {
class PageControl;
}

// What the showcase dialogs share of the document and the main window.
namespace kvxshowcases {

// The captions of the track pages that can carry a showcase: every page but
// the last (the order page) whose caption holds "Gleis " and is not the page
// of deleted trains, in page order.
QStringList ShowcaseTrackCaptions(const kvx::PageControl* pages);

// The warning of the order dialogs when a visible size exceeds the paper
// size: both read as whole numbers (an empty paper size counts 0); nothing
// for an empty visible size or a text that is no whole number.
void WarnWhenVisibleExceedsPaper(const QString& visible, const QString& paper, bool height);

// A validity period that ends before it starts would print that way on
// every poster: the box names both dates as given and asks for another end;
// true when the period was refused. Texts that are no dates are not compared
// (a missing period is the business of the check before saving).
bool RefuseReversedPeriod(const QString& from, const QString& to);

// The warning for a station code that the station list does not know. The
// entry is refused, not erased: it stays in the field to be corrected.
QString UnknownStationCodeText(const QString& code);

// A size in centimetres as the dialogs show it (decimal comma).
QString SizeText(double value);

// Showcase names in the order a German reader looks for them: German
// collation, "Ä" beside "A", capitals beside small letters. Names that differ
// only there keep a fixed order among themselves (by character code), so the
// order is total and two different names never count as one.
bool ShowcaseNameLess(const QString& a, const QString& b);
void SortShowcaseNames(QStringList& names);

} // namespace kvxshowcases
