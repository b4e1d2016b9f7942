#pragma once
// Project files for the tests, written as the authoring tool writes them.

#include "../support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace od {

struct TGroupFixture {
  QString name;
  bool isDefault;
  QStringList marks;
};

// A project for media with extension aExt, holding the marks the groups name.
inline QByteArray ProjectText(const QString& aSection, const QString& aExt,
                              const QList<TGroupFixture>& aGroups) {
  QStringList lines{"<Section=Project@" + aSection + ">",
                    "<Key=MediaFileExt>",
                    "S|" + aExt,
                    "</Key>",
                    "</Section>",
                    "<Section=Mark@Minhas Marcas>"};
  QStringList marks;
  for (const auto& g : aGroups)
    for (const auto& m : g.marks)
      if (!marks.contains(m)) marks.append(m);
  int start = 0;
  for (const auto& m : marks) {
    lines << "<Header=Mark@" + m + ">"
          << "<Key=PointIni>"
          << "I|" + QString::number(start) << "</Key>"
          << "<Key=PointFim>"
          << "I|" + QString::number(start + 1000) << "</Key>"
          << "</Header>";
    start += 2000;
  }
  for (const auto& g : aGroups)
    lines << "<Header=Grupo@" + g.name + ">"
          << "<Key=Nome>"
          << "S|" + g.name << "</Key>"
          << "<Key=Default>" << (g.isDefault ? "B|1" : "B|0") << "</Key>"
          << "<Mult=Texto>" << g.marks << "</Mult>"
          << "</Header>";
  lines << "</Section>";
  return lines.join("\r\n").toUtf8() + "\r\n";
}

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
