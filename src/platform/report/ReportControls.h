#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "platform/TextFont.h"
#include "platform/report/DisplayList.h"

namespace kvx {

class ReportControl;

// Something controls lie on: a band of a report, or a parking place that is
// never printed. Its controls are kept in drawing order (a control later in
// the list is drawn over the ones before it). A container does not own the
// controls that lie on it, except those made with Add or handed to Adopt.
class ReportContainer {
public:
    explicit ReportContainer(QString name = {});
    virtual ~ReportContainer();
    ReportContainer(const ReportContainer&) = delete;
    ReportContainer& operator=(const ReportContainer&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // The controls lying here, bottom first.
    const std::vector<ReportControl*>& Controls() const;
    // The first control of that name lying here, or null.
    ReportControl* FindControl(const QString& name) const;

    // Makes a control that this container owns and that lies on it.
    template <class T> T* Add(const QString& name = {}) {
        auto control = std::make_unique<T>();
        T* raw = control.get();
        raw->SetName(name);
        raw->SetParent(this);
        owned_.push_back(std::move(control));
        return raw;
    }
    // Takes over a control made elsewhere; it stays on whatever parent it has.
    ReportControl* Adopt(std::unique_ptr<ReportControl> control);

    // Draws the enabled, visible controls at this moment's state, offset by
    // origin (mm on the page).
    void Snapshot(DisplayPage& page, const QPointF& origin) const;

private:
    friend class ReportControl;
    void Append(ReportControl* control);
    void Remove(ReportControl* control);
    // Closes the gaps that removed controls left.
    void Compact() const;

    QString name_;
    // A control that leaves is only cleared from its place (a parking place
    // of thousands of controls, each moved onto a band and back once per
    // train, would otherwise be searched and shifted every time); the gaps
    // close when the list is read or half of it is gaps.
    mutable std::vector<ReportControl*> controls_;
    mutable size_t gaps_ = 0;
    std::vector<std::unique_ptr<ReportControl>> owned_;
};

// A control of a band: position and size in mm relative to its parent.
class ReportControl {
public:
    ReportControl() = default;
    virtual ~ReportControl();
    ReportControl(const ReportControl&) = delete;
    ReportControl& operator=(const ReportControl&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    double Right() const { return left_ + width_; }
    double Bottom() const { return top_ + height_; }
    QRectF Bounds() const { return QRectF(left_, top_, width_, height_); }
    virtual void SetLeft(double mm) { left_ = mm; }
    virtual void SetTop(double mm) { top_ = mm; }
    virtual void SetWidth(double mm) { width_ = mm; }
    virtual void SetHeight(double mm) { height_ = mm; }
    void SetBounds(double left, double top, double width, double height);

    // Only enabled and visible controls are printed.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

    // The container the control lies on (null: none). Moving a control onto
    // a container puts it on top of the controls already there; its position
    // stays as it is, relative to the new parent.
    ReportContainer* Parent() const { return parent_; }
    void SetParent(ReportContainer* parent);
    void BringToFront();
    void SendToBack();

    // Appends the drawing of the control to the page; origin is the parent's
    // top-left corner on the page.
    virtual void Print(DisplayPage& page, const QPointF& origin) = 0;

private:
    friend class ReportContainer;
    QString name_;
    double left_ = 0, top_ = 0, width_ = 20, height_ = 5;
    bool enabled_ = true, visible_ = true;
    ReportContainer* parent_ = nullptr;
    // The control's place in its parent's list.
    size_t place_ = 0;
};

enum class TextAlignment { Left, Center, Right };

// A text. Auto size makes the label as wide as its text (or, with word wrap,
// as high as its lines) whenever text or font change, keeping the edge its
// alignment names; auto stretch lets a fixed-width label grow in height.
// Without auto size the text is cut at the label's box. "\n" breaks lines.
class ReportLabel : public ReportControl {
public:
    ReportLabel();

    const QString& Text() const { return text_; }
    void SetText(const QString& text);
    const TextFont& Font() const { return font_; }
    void SetFont(const TextFont& font);
    void SetFontName(const QString& family);
    void SetFontSize(double points);
    void SetFontStyle(bool bold, bool italic = false, bool underline = false);
    void SetFontColor(const QColor& color);

    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool AutoStretch() const { return autoStretch_; }
    void SetAutoStretch(bool on) { autoStretch_ = on; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // Opaque labels fill their box with the background colour first.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }
    const QColor& Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }

    // Called just before the label is printed, with the text about to be
    // printed; the hook may change that text (the label's own text stays).
    std::function<void(ReportLabel&, QString&)> OnPrint;

    // The lines the label prints for a text at its present width and font.
    QStringList LayoutLines(const QString& text) const;

    void SetWidth(double mm) override;
    void Print(DisplayPage& page, const QPointF& origin) override;

protected:
    void Fit();

private:
    QString text_;
    TextFont font_;
    TextAlignment alignment_ = TextAlignment::Left;
    bool autoSize_ = false, autoStretch_ = false, wordWrap_ = false, transparent_ = true;
    QColor color_ = Qt::white;
    bool fitting_ = false;
};

// A text of several lines.
class ReportMemo : public ReportLabel {
public:
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
};

enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine, Ellipse };

// A filled and/or outlined rectangle or ellipse, or a line across the box.
// The outline lies inside the box. Pen width in mm.
class ReportShape : public ReportControl {
public:
    ShapeKind Kind() const { return kind_; }
    void SetKind(ShapeKind kind) { kind_ = kind; }
    // Fill colour; an invalid colour means no fill (a clear brush).
    const QColor& BrushColor() const { return brush_; }
    void SetBrushColor(const QColor& color) { brush_ = color; }
    // Outline colour; an invalid colour means no outline (a clear pen).
    const QColor& PenColor() const { return pen_; }
    void SetPenColor(const QColor& color) { pen_ = color; }
    double PenWidth() const { return penWidth_; }
    void SetPenWidth(double mm) { penWidth_ = mm; }

    void Print(DisplayPage& page, const QPointF& origin) override;

private:
    ShapeKind kind_ = ShapeKind::Rectangle;
    QColor brush_ = Qt::white;
    QColor pen_ = Qt::black;
    double penWidth_ = 0.26;
};

// A picture in the box: stretched to it, or at its own size (96 dpi)
// placed at the top-left corner or centred.
class ReportImage : public ReportControl {
public:
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture) { picture_ = picture; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on) { stretch_ = on; }
    bool Center() const { return center_; }
    void SetCenter(bool on) { center_ = on; }
    // With stretch: keep the picture's proportions inside the box.
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on) { proportional_ = on; }

    void Print(DisplayPage& page, const QPointF& origin) override;

private:
    QImage picture_;
    bool stretch_ = false, center_ = false, proportional_ = false;
};

} // namespace kvx
