/*
 * Turns the reader's events into a tree of elements. A stack holds the open elements: text goes to
 * the innermost one, and an element that ends moves into its parent, or becomes the root when the
 * stack is empty. ReadFile runs the reader with this builder and hands out the finished root.
 */
#include "common/XmlOutline.h"

#include "platform/XmlStreamReader.h"

namespace kvxtest {

namespace {

class OutlineBuilder final : public kvx::XmlStreamReader::Handler {
public:
    void StartElement(QUtf8StringView name) override {
        XmlOutline::Element element;
        element.name = name.toString();
        open_.push_back(std::move(element));
    }
    void Text(QUtf8StringView text) override {
        if (!open_.empty())
            open_.back().text += text.toString();
    }
    void EndElement() override {
        XmlOutline::Element done = std::move(open_.back());
        open_.pop_back();
        if (open_.empty())
            root_ = std::move(done);
        else
            open_.back().children.push_back(std::move(done));
    }

    XmlOutline::Element TakeRoot() { return std::move(root_); }

private:
    std::vector<XmlOutline::Element> open_;
    XmlOutline::Element root_;
};

} // namespace

const XmlOutline::Element& XmlOutline::Element::Child(const QString& childName) const {
    // Static, because the method returns a reference; it also lets calls of Child() be chained
    // past a missing element.
    static const Element none;
    for (const Element& child : children) {
        if (child.name == childName)
            return child;
    }
    return none;
}

QStringList XmlOutline::Element::ChildNames() const {
    QStringList names;
    for (const Element& child : children)
        names << child.name;
    return names;
}

XmlOutline::Element XmlOutline::ReadFile(const QString& path, QString* error) {
    OutlineBuilder builder;
    // Elements gathered before an error are dropped.
    if (!kvx::XmlStreamReader::ReadFile(path, builder, error))
        return Element();
    return builder.TakeRoot();
}

} // namespace kvxtest
