#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A text that travels as the object of a list entry: the letter string of a
// named pictogram sorting, or one pictogram letter.
class TUnicodeStringAsObject {
public:
    explicit TUnicodeStringAsObject(QString text) : Text(std::move(text)) {}

    QString Text;
};

// A list entry with its own object, as lists of sortings are handed out.
struct TextWithObject {
    QString Text;
    std::unique_ptr<TUnicodeStringAsObject> Object;
};

// Whoever holds the list owns the objects.
using TextObjectList = std::vector<TextWithObject>;
