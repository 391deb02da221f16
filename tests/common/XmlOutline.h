#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace kvxtest {

// The elements of an XML file and the texts directly inside them, read with
// the program's own streaming reader (kvx::XmlStreamReader): for tests that
// check what a writer put where, such as the order of the elements or a
// text that reading the file into the model would change back.
//
//   const XmlOutline::Element root = XmlOutline::ReadFile(path);
//   root.Child("STRUCTUREDATEN_0").Child("TRACK").ChildNames()
struct XmlOutline {
    struct Element {
        QString name;
        // The text directly inside the element, as the reader gives it.
        QString text;
        std::vector<Element> children;

        // The first child element of that name; an element without name,
        // text or children when there is none.
        const Element& Child(const QString& childName) const;
        QStringList ChildNames() const;
        bool IsNull() const { return name.isEmpty(); }
    };

    // The root element of the file; an element without name when the file
    // cannot be read or is no well-formed XML (*error then says why).
    static Element ReadFile(const QString& path, QString* error = nullptr);
};

} // namespace kvxtest
