#pragma once
// The demo (demo/ in the source tree) copied where a test or a picture program may open it.
// The includer defines OD_SOURCE_DIR.
//
// Only the lessons' own files are copied, by their kind: the projects (*.mmrk), their media and
// the texts their notes link to (*.mp4, *.txt), and the pictures of the Slides folder (*.png).
// A lesson added to the demo comes along as long as it keeps to those kinds (DemoCopyTest
// checks that every project's media and linked files are in the copy). Nothing else comes:
// while a player has the demo open (scripts/run.sh), its backup and working copies lie beside
// the project ("Aula 1@Resumo.mmrk.jBKP", "….jv001"), and a test given those would take them
// for another opening's; the kinds above never match such a name, which ends in the copy's own
// suffix. The recipe that makes the demo and the repository's own files stay behind too.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace od {

// The kinds of file of a lesson, in the demo's folder and in its Slides folder.
inline const QStringList& DemoLessonKinds() {
  static const QStringList kinds{QStringLiteral("*.mmrk"), QStringLiteral("*.mp4"),
                                 QStringLiteral("*.txt")};
  return kinds;
}
inline const QStringList& DemoSlideKinds() {
  static const QStringList kinds{QStringLiteral("*.png")};
  return kinds;
}

// Copies the lessons of the demo folder aFrom into the folder aTo; false when a file could not
// be copied (one of that name already in aTo, say).
inline bool CopyDemo(const QString& aTo,
                     const QString& aFrom = QStringLiteral(OD_SOURCE_DIR "/demo")) {
  bool all = true;
  const QDir demo(aFrom);
  for (const QString& name : demo.entryList(DemoLessonKinds(), QDir::Files))
    all = QFile::copy(demo.filePath(name), aTo + u'/' + name) && all;
  const QDir slides(demo.filePath(QStringLiteral("Slides")));
  if (!slides.exists()) return all;
  all = QDir(aTo).mkpath(QStringLiteral("Slides")) && all;
  for (const QString& name : slides.entryList(DemoSlideKinds(), QDir::Files))
    all = QFile::copy(slides.filePath(name), aTo + QStringLiteral("/Slides/") + name) && all;
  return all;
}

} // namespace od
