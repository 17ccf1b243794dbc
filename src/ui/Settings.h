// The settings of the window that the system leaves to us, in one place.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "util/Version.h"

namespace mirelto::ui {

// The folder the folder button opens before any drop.
inline QString DefaultFolder() { return QDir::homePath(); }

inline const QString kVersionText = QStringLiteral(" Ver") + QString::fromLatin1(kVersion) + QStringLiteral(" ");

// The project's own documentation: the README installed beside the program
// (share/doc/mirelto), or the one in the source tree of a build.
inline QUrl DocumentationUrl() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/mirelto/README.md");
    if (QFileInfo::exists(installed)) return QUrl::fromLocalFile(QFileInfo(installed).canonicalFilePath());
    return QUrl::fromLocalFile(QStringLiteral(MIRELTO_SOURCE_DIR "/README.md"));
}
// The product page and the web page of the about box both lead there.
inline QUrl ProductPageUrl() { return DocumentationUrl(); }

inline const QString kDocumentationCaption = QStringLiteral("Mirelto documentation");
inline const QString kNoticeText = QStringLiteral("Free software");
inline const QString kMakerText = QStringLiteral("Mirelto");

// Where the window remembers the user's choices (the Encoding menu, keeping
// the whole modal state).
inline QSettings StoredSettings() { return QSettings(QStringLiteral("mirelto"), QStringLiteral("mirelto")); }
inline constexpr const char* kKeepModalStateKey = "conversion/keepModalState";
inline bool KeepModalStateSetting() { return StoredSettings().value(kKeepModalStateKey, false).toBool(); }
inline void SetKeepModalStateSetting(bool keep) { StoredSettings().setValue(kKeepModalStateKey, keep); }

// Pending events are pumped during a pass at most this often.
inline constexpr int kPumpIntervalMs = 10;

}  // namespace mirelto::ui
