#pragma once

#include <QString>
#include <QStringList>

class TVLTrack;

namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx

// What the showcase dialogs share of the document and the main window.
namespace kvxshowcases {

// The first track of the document whose trimmed name equals the text (the
// text itself is not trimmed); none when nothing matches.
TVLTrack* FindTrack(const QString& name);

// The captions of the track pages that can carry a showcase: every page but
// the last (the order page) whose caption holds "Gleis " and is not the page
// of deleted trains, in page order.
QStringList ShowcaseTrackCaptions(const kvx::PageControl* pages);

// Lets the renderer write the order header into the order sheet again.
bool RefillOrderSheet(kvx::StringGrid* sheet);

// The warning of the order dialogs when a visible size exceeds the paper
// size: both read as whole numbers (an empty paper size counts 0); nothing
// for an empty visible size or a text that is no whole number.
void WarnWhenVisibleExceedsPaper(const QString& visible, const QString& paper, bool height);

// A size in centimetres as the dialogs show it (decimal comma).
QString SizeText(double value);

} // namespace kvxshowcases
