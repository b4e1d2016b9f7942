#pragma once
// Project files for the tests of the open projects: made by the one builder of the tests, and
// the state of their folder.

#include "../support/Files.h"
#include "../support/ProjectBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace od {

// The files of a folder, sorted, with their sizes and modification times, so a test can show
// that nothing in it changed.
inline QStringList Snapshot(const QString& aFolder) {
  QStringList out;
  for (const QFileInfo& fi : QDir(aFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
    out << fi.fileName() + " " + QString::number(fi.size()) + " " +
               QString::number(fi.lastModified().toMSecsSinceEpoch());
  return out;
}

} // namespace od
