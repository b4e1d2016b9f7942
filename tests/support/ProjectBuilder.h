#pragma once
// Mark project files for tests, written as the authoring tool writes them: the script format
// in Windows-1252, each line ended by CR LF. They are made here, not through the program's own
// model, so that what a test reads is independent of the code under test. (The monitor's
// benchmark makes its projects here too.)

#include "common/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace od {

struct TMarkSpec {
  QString name;
  int ini; // ms
  int fim; // ms
  // The mark's text; empty for "Text of <name>".
  QString text = {};
};
struct TGroupSpec {
  QString name;
  bool isDefault;
  QStringList marks;
};
struct TLinkSpec {
  QString name;
  // A web address, a file or folder (relative ones from the project's folder), or the project
  // file of a mark link.
  QString target;
  QString markName;
  QString type; // URL, FILE, MARK, FOLDER
  bool autoOpen;
};
struct TNoteSpec {
  QString name;
  int ini; // ms
  int fim; // ms
  QList<TLinkSpec> links = {};
  // The note's text (CR LF between its lines); empty for "Text of <name>".
  QString text = {};
};
struct TProjectSpec {
  QString ext = QStringLiteral("mp4");
  // The media folder the author recorded (the program looks beside the project instead).
  QString mediaPath;
  QList<TMarkSpec> marks;
  QList<TGroupSpec> groups;
  QList<TNoteSpec> notes;
  // The project's description.
  QString text;
};

// A default group "Aula" playing aMarks: the play list.
inline TGroupSpec PlayList(const QStringList& aMarks) {
  return {QStringLiteral("Aula"), true, aMarks};
}

// A project holding aGroups and, one second each two seconds apart, the marks they name (in
// the order first named).
inline TProjectSpec WithMarksOfGroups(const QList<TGroupSpec>& aGroups) {
  TProjectSpec spec;
  spec.groups = aGroups;
  QStringList names;
  for (const TGroupSpec& group : aGroups)
    for (const QString& mark : group.marks)
      if (!names.contains(mark)) names << mark;
  for (int i = 0; i < names.size(); ++i)
    spec.marks << TMarkSpec{names[i], i * 2000, i * 2000 + 1000};
  return spec;
}

// A project of about aMegabytes MB (a reading that takes a while): marks of 2000 characters of
// text each, the first one in a default group.
inline TProjectSpec LargeProject(int aMegabytes) {
  TProjectSpec spec;
  const QString text(2000, u'x');
  const int marks = aMegabytes * 1024 * 1024 / 2200;
  for (int i = 0; i < marks; ++i)
    spec.marks << TMarkSpec{QStringLiteral("M%1").arg(i), i * 10, i * 10 + 5000, text};
  spec.groups << TGroupSpec{QStringLiteral("Aula"), true, {QStringLiteral("M0")}};
  return spec;
}

namespace project_builder {

inline QStringList Key(const QString& aName, const QString& aValue) {
  return {QStringLiteral("<Key=") + aName + u'>', aValue, QStringLiteral("</Key>")};
}
inline QString Int(int aValue) {
  return QStringLiteral("I|") + QString::number(aValue);
}
inline QString Str(const QString& aValue) {
  return QStringLiteral("S|") + aValue;
}
// hh:mm:ss, as the authoring tool shows a time.
inline QString Clock(int aMs) {
  const int s = aMs / 1000;
  return Str(QStringLiteral("%1:%2:%3")
                 .arg(s / 3600, 2, 10, QChar(u'0'))
                 .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                 .arg(s % 60, 2, 10, QChar(u'0')));
}

} // namespace project_builder

// The lines of project aName (its file is aName.mmrk or aName@<anything>.mmrk).
inline QStringList ProjectLines(const QString& aName, const TProjectSpec& aSpec) {
  using namespace project_builder;
  QStringList l{QStringLiteral("<Section=Project@") + aName + u'>'};
  l << Key("MediaFileName", Str(aName)) << Key("MediaFileExt", Str(aSpec.ext))
    << Key("MediaFilePath", Str(aSpec.mediaPath)) << "<Mult=Texto>";
  if (!aSpec.text.isEmpty()) l << aSpec.text;
  l << "</Mult>"
    << "</Section>";
  if (!aSpec.marks.isEmpty() || !aSpec.groups.isEmpty()) {
    l << "<Section=Mark@Minhas Marcas>";
    int track = 0;
    for (const TMarkSpec& m : aSpec.marks)
      l << "<Header=Mark@" + m.name + u'>' << Key("Track", Int(track++)) << Key("Nome", Str(m.name))
        << Key("PointIni", Int(m.ini)) << Key("PointFim", Int(m.fim))
        << Key("TimeIni", Clock(m.ini)) << Key("TimeFim", Clock(m.fim))
        << Key("Duration", Clock(m.fim - m.ini)) << "<Mult=Texto>"
        << (m.text.isEmpty() ? "Text of " + m.name : m.text) << "</Mult>"
        << "</Header>";
    for (const TGroupSpec& g : aSpec.groups)
      l << "<Header=Grupo@" + g.name + u'>' << Key("Nome", Str(g.name))
        << Key("Default", g.isDefault ? "B|1" : "B|0") << "<Mult=Texto>" << g.marks << "</Mult>"
        << "</Header>";
    l << "</Section>";
  }
  for (const TNoteSpec& n : aSpec.notes) {
    l << "<Section=PointNote@" + n.name + u'>' << "<Header=Info>" << Key("Nome", Str(n.name))
      << Key("PointIni", Int(n.ini)) << Key("PointFim", Int(n.fim)) << Key("TimeIni", Clock(n.ini))
      << Key("TimeFim", Clock(n.fim)) << "<Mult=Texto>"
      << (n.text.isEmpty() ? "Text of " + n.name : n.text) << "</Mult>"
      << "</Header>";
    for (const TLinkSpec& k : n.links)
      l << "<Header=Link@" + k.name + u'>' << Key("Nome", Str(k.name)) << Key("Link", Str(k.target))
        << Key("MarkName", Str(k.markName)) << Key("Tipo", Str(k.type))
        << Key("AutoOpen", k.autoOpen ? "B|1" : "B|0") << "</Header>";
    l << "</Section>";
  }
  return l;
}

// The bytes of project file aName.
inline QByteArray ProjectBytes(const QString& aName, const TProjectSpec& aSpec) {
  return EncodeText(ProjectLines(aName, aSpec).join(QStringLiteral("\r\n")) + "\r\n",
                    TTextEncoding::Cp1252);
}

// The name a project file gives its project: its file name up to the first "." and "@".
inline QString ProjectNameOf(const QString& aPath) {
  return QFileInfo(aPath).fileName().section(u'.', 0, 0).section(u'@', 0, 0);
}

// Writes the project file aPath (its folder made first) and returns aPath; a file that cannot
// be written throws, which fails the test.
inline QString WriteProject(const QString& aPath, const TProjectSpec& aSpec) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  if (!WriteFileAtomic(aPath, ProjectBytes(ProjectNameOf(aPath), aSpec)))
    throw std::runtime_error("cannot write " + aPath.toStdString());
  return aPath;
}

} // namespace od
