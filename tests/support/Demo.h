#pragma once
// The demo project (demo/ in the source tree) copied where a test or a picture program may
// open it: its files and its slide folder. The includer defines OD_SOURCE_DIR.

#include <QDir>
#include <QFile>
#include <QString>

namespace od {

inline void CopyDemo(const QString& aTo) {
  const QDir demo(QStringLiteral(OD_SOURCE_DIR "/demo"));
  for (const QString& name : demo.entryList(QDir::Files))
    QFile::copy(demo.filePath(name), aTo + u'/' + name);
  QDir(aTo).mkdir(QStringLiteral("Slides"));
  const QDir slides(demo.filePath(QStringLiteral("Slides")));
  for (const QString& name : slides.entryList(QDir::Files))
    QFile::copy(slides.filePath(name), aTo + QStringLiteral("/Slides/") + name);
}

} // namespace od
