#pragma once
// Running the mmrk tool in-process from a test, and the files its bridge tests work on.

#include "../support/Files.h"
#include "../support/ProjectBuilder.h"
#include "Mmrk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace od {

struct TMmrkRun {
  int code = -1;
  QByteArray out, err;
  QString Out() const { return QString::fromUtf8(out); }
  QString Err() const { return QString::fromUtf8(err); }
};

inline TMmrkRun RunTool(const QStringList& aArgs) {
  TMmrkRun run;
  run.code = RunMmrk(aArgs, run.out, run.err);
  return run;
}

// Another program, run to its end (two minutes at most), in aFolder when one is given.
struct TProgramRun {
  bool finished = false;
  int code = -1;
  QByteArray out, err;
};
inline TProgramRun RunProgram(const QString& aProgram, const QStringList& aArgs,
                              const QString& aFolder = QString()) {
  QProcess process;
  if (!aFolder.isEmpty()) process.setWorkingDirectory(aFolder);
  process.start(aProgram, aArgs);
  TProgramRun run;
  run.finished = process.waitForFinished(120000);
  run.code = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// The test media (tests/data/media): clip10.mp4 lasts 10 s, hour.mp4 1:02:00.
inline QString TestMedia(const QString& aName) {
  return QStringLiteral(OD_TEST_DATA "/media/") + aName;
}

// A project aFolder/aBase@aSet.mmrk written as the authoring tool writes it, with a copy of the
// test media aMedia beside it as aBase.mp4. Returns the project's path.
inline QString ProjectWithMedia(const QString& aFolder, const QString& aBase, const QString& aSet,
                                const TProjectSpec& aSpec,
                                const QString& aMedia = QStringLiteral("clip10.mp4")) {
  QFile::copy(TestMedia(aMedia), aFolder + u'/' + aBase + QStringLiteral(".mp4"));
  return WriteProject(aFolder + u'/' + aBase + u'@' + aSet + QStringLiteral(".mmrk"), aSpec);
}

} // namespace od
