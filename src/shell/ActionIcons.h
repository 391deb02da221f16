#pragma once

#include <QIcon>
#include <QString>

// The pictures of the main window's commands: SVGs of the program's own icon
// set (resources/icons, compiled into the program), drawn for 16 and 32
// pixels. A name is a picture of the Breeze set ("document-open") or one
// drawn for the program ("korvanex/car-add").
namespace ActionIcons {

// The resource file of a picture for a size (16 or 32); empty when the set
// has no such picture.
QString File(const QString& name, int size);
// The picture at 16 and 32 pixels; a null icon when the set lacks it.
QIcon Icon(const QString& name);

} // namespace ActionIcons
