/*
 * Keeps controls in the drawing order of their container and turns them into display items. Each
 * control remembers its index in the parent's list, so it can leave without a search; whatever
 * edits the list must keep that index right. Snapshot walks the list and calls Print, which adds
 * the page origin to positions that are otherwise relative to the parent. Labels break their text
 * with the same LayoutLines when they fit their size and when they print, so both come to the same
 * lines.
 */
#include "platform/report/ReportControls.h"

#include <algorithm>

#include "platform/TextMeasure.h"
#include "platform/report/ReportUnits.h"

namespace kvx {

// ---------------------------------------------------------------- container

ReportContainer::ReportContainer(QString name) : name_(std::move(name)) {}

// A control's destructor takes it off its parent, so parent_ must be null before the owned
// controls go, or they would call back into this dying container. Owned controls that lie
// elsewhere leave that other list by themselves.
ReportContainer::~ReportContainer() {
    // Controls of other owners that lie here are left without a parent;
    // then the controls owned here go.
    for (ReportControl* c : Controls())
        c->parent_ = nullptr;
    controls_.clear();
    owned_.clear();
}

// Gives the live list, which changes as soon as a control joins or leaves; copy it before moving
// controls in a loop.
const std::vector<ReportControl*>& ReportContainer::Controls() const {
    Compact();
    return controls_;
}

void ReportContainer::Append(ReportControl* control) {
    control->place_ = controls_.size();
    controls_.push_back(control);
}

// Expects place_ to be the control's index here, and leaves parent_ for SetParent to change.
void ReportContainer::Remove(ReportControl* control) {
    controls_[control->place_] = nullptr;
    ++gaps_;
    // 33 gaps in a list of 65 close it up, in a list of 66 they do not yet (66 > 66 fails), so the
    // cost of closing is spread over many removals.
    if (gaps_ > 32 && gaps_ * 2 > controls_.size())
        Compact();
}

// Keeps the order and renumbers the controls. The write position never passes the read position,
// so the list can be overwritten in place.
void ReportContainer::Compact() const {
    if (gaps_ == 0)
        return;
    size_t kept = 0;
    for (ReportControl* c : controls_) {
        if (c != nullptr) {
            c->place_ = kept;
            controls_[kept++] = c;
        }
    }
    controls_.resize(kept);
    gaps_ = 0;
}

ReportControl* ReportContainer::FindControl(const QString& name) const {
    for (ReportControl* c : Controls())
        if (c->Name() == name)
            return c;
    return nullptr;
}

// Owning and lying on are separate: the control lives until this container goes, wherever it is
// moved. Null is not stored and comes back as null.
ReportControl* ReportContainer::Adopt(std::unique_ptr<ReportControl> control) {
    ReportControl* raw = control.get();
    if (raw)
        owned_.push_back(std::move(control));
    return raw;
}

void ReportContainer::Snapshot(DisplayPage& page, const QPointF& origin) const {
    // A print hook may move controls around; draw the list as it stood.
    const std::vector<ReportControl*> controls = Controls();
    // The copy holds plain pointers, so a hook may move or hide controls that are still to come
    // but must not destroy them.
    for (ReportControl* c : controls)
        if (c->Enabled() && c->Visible())
            c->Print(page, origin);
}

// ---------------------------------------------------------------- control

ReportControl::~ReportControl() {
    SetParent(nullptr);
}

// Runs through the virtual setters. An auto-size label refits when its width is set, and the
// height set last stands until its next fit.
void ReportControl::SetBounds(double left, double top, double width, double height) {
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

// Setting the same parent again is not a no-op: the control goes to the end of the list, which
// BringToFront relies on.
void ReportControl::SetParent(ReportContainer* parent) {
    if (parent_)
        parent_->Remove(this);
    parent_ = parent;
    if (parent_)
        parent_->Append(this);
}

void ReportControl::BringToFront() {
    if (parent_)
        SetParent(parent_);
}

// The list is compacted first because the renumbering follows every pointer up to the old place.
// Sending B back in A, B, C gives B, A, C; C keeps place 2, so the loop can stop at the old place.
void ReportControl::SendToBack() {
    if (!parent_)
        return;
    parent_->Compact();
    auto& list = parent_->controls_;
    const size_t was = place_;
    list.erase(list.begin() + std::ptrdiff_t(was));
    list.insert(list.begin(), this);
    for (size_t i = 0; i <= was; ++i)
        list[i]->place_ = i;
}

// ---------------------------------------------------------------- label

ReportLabel::ReportLabel() {
    SetHeight(TextMeasure::Instance().LineHeightMm(font_));
}

void ReportLabel::SetText(const QString& text) {
    text_ = text;
    Fit();
}

void ReportLabel::SetFont(const TextFont& font) {
    font_ = font;
    Fit();
}

void ReportLabel::SetFontName(const QString& family) {
    font_.family = family;
    Fit();
}

void ReportLabel::SetFontSize(double points) {
    font_.pointSize = points;
    Fit();
}

void ReportLabel::SetFontStyle(bool bold, bool italic, bool underline) {
    font_.bold = bold;
    font_.italic = italic;
    font_.underline = underline;
    Fit();
}

// Colour does not change the text's measures, so no new fit is needed.
void ReportLabel::SetFontColor(const QColor& color) {
    font_.color = color;
}

void ReportLabel::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
}

void ReportLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void ReportLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    Fit();
}

// With auto size and no word wrap the width falls back to that of the text, and the width given
// only sets the right edge or centre that is kept. With word wrap it stays, and the height
// follows.
void ReportLabel::SetWidth(double mm) {
    ReportControl::SetWidth(mm);
    Fit();
}

// Fills lines greedily: with a 20 mm limit, 8 mm words and 1 mm spaces, two words take 17 mm and a
// third would need 26, so it starts a new line. An empty paragraph gives an empty line, and spaces
// at the start of a wrapped paragraph are dropped.
QStringList ReportLabel::LayoutLines(const QString& text) const {
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (!wordWrap_ || (autoSize_ && !wordWrap_))
        return paragraphs;
    const TextMeasure& measure = TextMeasure::Instance();
    const double limit = Width();
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (measure.WidthMm(font_, candidate) <= limit || candidate.isEmpty()) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            // A word wider than the label is broken between characters.
            QString piece;
            for (QChar ch : word) {
                // Each piece takes at least one character even if that is wider than the label, so
                // the text always moves on. The last piece stays open for the next word.
                if (!piece.isEmpty() && measure.WidthMm(font_, piece + ch) > limit) {
                    lines << piece;
                    piece.clear();
                }
                piece += ch;
            }
            line = piece;
        }
        lines << line;
    }
    return lines;
}

// The setters called here are virtual and could lead back to Fit; fitting_ stops that, and the
// base SetWidth is called directly for the same reason.
void ReportLabel::Fit() {
    if (!autoSize_ || fitting_)
        return;
    fitting_ = true;
    const TextMeasure& measure = TextMeasure::Instance();
    const QStringList lines = LayoutLines(text_);
    const double lineHeight = measure.LineHeightMm(font_);
    if (!wordWrap_) {
        double w = 0;
        for (const QString& l : lines)
            w = std::max(w, measure.WidthMm(font_, l));
        // The old edges are read before the width changes. A label at 10, 20 mm wide, whose text
        // needs 12 mm moves to 18 when right-aligned and to 14 when centred.
        const double oldRight = Right(), oldCentre = Left() + Width() / 2;
        ReportControl::SetWidth(w);
        if (alignment_ == TextAlignment::Right)
            SetLeft(oldRight - w);
        else if (alignment_ == TextAlignment::Center)
            SetLeft(oldCentre - w / 2);
    }
    SetHeight(lineHeight * std::max<qsizetype>(1, lines.size()));
    fitting_ = false;
}

// The hook's text may differ in size from the label's own, so the box is worked out again for this
// print while the label's bounds stay.
void ReportLabel::Print(DisplayPage& page, const QPointF& origin) {
    QString text = text_;
    if (OnPrint)
        OnPrint(*this, text);
    const TextMeasure& measure = TextMeasure::Instance();
    const QStringList lines = LayoutLines(text);
    const double lineHeight = measure.LineHeightMm(font_);
    const double ascent = measure.AscentMm(font_);

    QRectF box = Bounds().translated(origin);
    if (autoSize_ && !wordWrap_) {
        double w = 0;
        for (const QString& l : lines)
            w = std::max(w, measure.WidthMm(font_, l));
        if (alignment_ == TextAlignment::Right)
            box.setLeft(box.right() - w);
        else if (alignment_ == TextAlignment::Center)
            box.setLeft(box.left() + (box.width() - w) / 2);
        // setLeft keeps the right edge and so changes the width too; the text width has to be set
        // after it.
        box.setWidth(w);
    }
    // Stretching only grows the box: three 4 mm lines turn a 5 mm box into 12 mm, one line leaves
    // it at 5. Auto size takes the height of the lines alone.
    if (autoSize_ || autoStretch_)
        box.setHeight(std::max(autoSize_ ? 0.0 : box.height(), lineHeight * lines.size()));

    if (!transparent_ && color_.isValid())
        page.items.push_back(DisplayItem::FilledRect(box, color_));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double top = box.top() + i * lineHeight;
        // In a fixed box 10 mm high, 4 mm lines start at 0, 4 and 8; the third is clipped and the
        // one at 12 is left out. The first line is issued however low the box is.
        if (!autoSize_ && !autoStretch_ && i > 0 && top >= box.bottom())
            break;
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        const double w = measure.WidthMm(font_, line);
        double x = box.left();
        if (alignment_ == TextAlignment::Right)
            x = box.right() - w;
        else if (alignment_ == TextAlignment::Center)
            x = box.left() + (box.width() - w) / 2;
        DisplayItem item = DisplayItem::TextItem(QPointF(x, top + ascent), font_, line);
        // The underline is added below as a line of its own. At 10 points (3.53 mm) it lies 0.42
        // mm under the baseline and is 0.21 mm thick.
        item.font.underline = false;
        if (!autoSize_) {
            item.clipped = true;
            item.rect = box;
        }
        page.items.push_back(item);
        if (font_.underline) {
            const double size = units::PointsToMm(font_.pointSize);
            const double y = top + ascent + 0.12 * size;
            page.items.push_back(
                DisplayItem::LineItem(QPointF(x, y), QPointF(x + w, y), font_.color, 0.06 * size));
        }
    }
}

// An empty memo gives one empty line, not an empty list.
QStringList ReportMemo::Lines() const {
    return Text().split(QLatin1Char('\n'));
}

void ReportMemo::SetLines(const QStringList& lines) {
    SetText(lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- shape

void ReportShape::Print(DisplayPage& page, const QPointF& origin) {
    const QRectF box = Bounds().translated(origin);
    // Without a valid pen colour and a width above zero the line shapes draw nothing, whatever the
    // brush.
    const bool outline = pen_.isValid() && penWidth_ > 0;
    switch (kind_) {
    case ShapeKind::Rectangle:
    case ShapeKind::Ellipse: {
        if (!brush_.isValid() && !outline)
            return;
        DisplayItem item;
        item.kind = kind_ == ShapeKind::Rectangle ? DisplayItem::Kind::Rect : DisplayItem::Kind::Ellipse;
        item.rect = box;
        item.fill = brush_;
        if (outline) {
            item.penColor = pen_;
            item.penWidth = penWidth_;
        }
        page.items.push_back(item);
        return;
    }
    // The line runs through the middle of the box: with top 20 and height 5 it lies at 22.5.
    case ShapeKind::HorizontalLine:
        if (outline)
            page.items.push_back(DisplayItem::LineItem(QPointF(box.left(), box.center().y()),
                                                       QPointF(box.right(), box.center().y()), pen_,
                                                       penWidth_));
        return;
    case ShapeKind::VerticalLine:
        if (outline)
            page.items.push_back(DisplayItem::LineItem(QPointF(box.center().x(), box.top()),
                                                       QPointF(box.center().x(), box.bottom()), pen_,
                                                       penWidth_));
        return;
    }
}

// ---------------------------------------------------------------- image

void ReportImage::Print(DisplayPage& page, const QPointF& origin) {
    if (picture_.isNull())
        return;
    const QRectF box = Bounds().translated(origin);
    QSizeF size(units::ScreenPixelsToMm(picture_.width()), units::ScreenPixelsToMm(picture_.height()));
    if (stretch_) {
        size = box.size();
        // A 200 by 100 picture in a 30 by 30 mm box becomes 30 by 15, and centring then puts it
        // 7.5 mm down. Without stretch this flag has no effect.
        if (proportional_)
            size = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    }
    QPointF at = box.topLeft();
    // A picture larger than its box gets a negative offset and sticks out equally on both sides.
    if (center_)
        at = QPointF(box.left() + (box.width() - size.width()) / 2,
                     box.top() + (box.height() - size.height()) / 2);
    DisplayItem item;
    item.kind = DisplayItem::Kind::Image;
    item.rect = QRectF(at, size);
    item.image = picture_;
    page.items.push_back(item);
}

} // namespace kvx
