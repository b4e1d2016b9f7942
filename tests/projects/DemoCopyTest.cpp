// The demo as the tests copy it (CopyDemo): the lessons' own files, however a player that holds
// the demo open has left its folder.
#include "../support/Demo.h"
#include "marks/MarkProject.h"
#include "marks/PointNoteLink.h"
#include "projects/MarkInfo.h"
#include "projects/ProjectEntry.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

// Every file and folder under aFolder, as a path inside it with the size of each file, sorted.
QStringList Tree(const QString& aFolder) {
  QStringList out;
  QDirIterator it(aFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo fi(it.next());
    out << QDir(aFolder).relativeFilePath(fi.filePath()) +
               (fi.isDir() ? QStringLiteral("/") : u' ' + QString::number(fi.size()));
  }
  out.sort();
  return out;
}

TEST(DemoCopy, LeavesBehindTheWorkingCopiesOfAnOpening) {
  QTemporaryDir open, copy;
  ASSERT_TRUE(open.isValid() && copy.isValid());
  ASSERT_TRUE(CopyDemo(open.path()));
  const QStringList lesson = Tree(open.path());
  // The demo open in a player, as scripts/run.sh leaves it: backup and working copy beside it.
  const TProjectEntry entry(open.filePath("Aula 1@Resumo.mmrk"));
  ASSERT_TRUE(entry.isOpened()) << entry.iOpenResult().iMessage().toStdString();
  ASSERT_TRUE(QFileInfo::exists(open.filePath("Aula 1@Resumo.mmrk.jBKP")));
  ASSERT_TRUE(QFileInfo::exists(open.filePath("Aula 1@Resumo.mmrk.jv001")));

  ASSERT_TRUE(CopyDemo(copy.path(), open.path()));
  EXPECT_EQ(Tree(copy.path()), lesson);
}

// The kinds that CopyDemo takes cover every lesson of the demo: each project's media and every
// file, folder and project its notes link to are in the copy.
TEST(DemoCopy, HoldsEveryProjectWithItsMediaAndWhatItsNotesLinkTo) {
  QTemporaryDir copy;
  ASSERT_TRUE(copy.isValid());
  ASSERT_TRUE(CopyDemo(copy.path()));
  const QStringList projects = QDir(copy.path()).entryList({"*.mmrk"}, QDir::Files);
  ASSERT_FALSE(projects.isEmpty());
  EXPECT_EQ(projects, QDir(OD_SOURCE_DIR "/demo").entryList({"*.mmrk"}, QDir::Files));
  int links = 0;
  for (const QString& name : projects) {
    SCOPED_TRACE(name.toStdString());
    const TProjectEntry entry(copy.filePath(name));
    ASSERT_TRUE(entry.isOpened()) << entry.iOpenResult().iMessage().toStdString();
    EXPECT_TRUE(QFileInfo(entry.iMarkInfo()->iMediaFullName()).isFile())
        << entry.iMarkInfo()->iMediaFullName().toStdString();
    TMarkProject* project = entry.iMarkInfo()->iProject();
    for (int n = 0; n < project->iCountNotes(); ++n) {
      ASSERT_TRUE(project->GetPointNote(n));
      for (int l = 0; l < project->iPointNote()->iLinkCount(); ++l) {
        const TPointNoteLink* link = project->iPointNote()->LinkAt(l);
        const bool named = link->iType() == pnltFile || link->iType() == pnltFolder ||
                           (link->iType() == pnltMarca && !link->iLink().isEmpty());
        if (!named) continue;
        ++links;
        EXPECT_TRUE(QFileInfo::exists(link->TargetPath())) << link->TargetPath().toStdString();
      }
    }
  }
  // The demo's own links: a text, the slides and the second project.
  EXPECT_GE(links, 3);
}

} // namespace

} // namespace od
