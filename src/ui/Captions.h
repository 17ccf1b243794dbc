// What every window of the program says alike: the captions of its boxes,
// and file names as the user's system spells them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace mirelto::ui {

// The captions of the boxes: the completion box's, and every failure's.
inline const QString kMessageCaption = QStringLiteral("Message");
inline const QString kErrorCaption = QStringLiteral("Error");

// A path of the core (bytes) as text for a widget, in the file system's encoding.
inline QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace mirelto::ui
