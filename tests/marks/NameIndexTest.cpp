// Lookups by name go through an index that insertions and renames keep current. Every answer
// must be the one a scan of the whole collection gives: the last match, ASCII letters folded,
// the cursor moved on a hit and left on a miss, deleted items found.

#include "Support.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"

#include <random>

namespace od {

namespace {

// Names that fold together, nearly together or not at all.
const QStringList Pool = {"Abertura", "ABERTURA", "abertura", "ação", "AÇÃO", "Ação", "",
                          " ",        "a b",      "A B",      "Fim",  "fim ", "ß",    "SS",
                          "ss",       "İ",        "i",        "I",    "ı",    "Z",    "z"};

// The answer of a whole scan: the last index whose name matches, or -1.
int ScanLast(const QStringList& aNames, const QString& aName) {
  int last = -1;
  for (int i = 0; i < aNames.size(); ++i)
    if (SameTextAscii(aNames[i], aName)) last = int(i);
  return last;
}

struct NameIndexFixture : ::testing::Test {
  TTestFolder folder;
  TMarkProject project{folder.Path(QStringLiteral("Aula 1@Resumo.mmrk"))};
  // What the collections hold, kept beside the project.
  QStringList marks, groups, notes;

  // Every probe name, against each collection: Has*, Get* and the cursor after it.
  void Compare(const char* aStep) {
    SCOPED_TRACE(aStep);
    QStringList probes = Pool;
    probes << "Ausente"
           << "abertura "
           << "AÇÃo";
    for (const QString& probe : probes) {
      SCOPED_TRACE(probe.toStdString());
      const int mark = ScanLast(marks, probe), group = ScanLast(groups, probe),
                note = ScanLast(notes, probe);
      EXPECT_EQ(project.HasMark(probe), mark >= 0);
      EXPECT_EQ(project.HasMarkGroup(probe), group >= 0);
      EXPECT_EQ(project.HasPointNote(probe), note >= 0);

      const int markBefore = project.iMarkIndex();
      const TMark* markItem = project.iMark();
      EXPECT_EQ(project.GetMark(probe), mark >= 0);
      EXPECT_EQ(project.iMarkIndex(), mark >= 0 ? mark : markBefore);
      if (mark < 0) {
        EXPECT_EQ(project.iMark(), markItem);
      }
      if (mark >= 0) {
        EXPECT_EQ(project.iMark()->iNome(), marks[mark]);
      }

      const int groupBefore = project.iMarkGroupIndex();
      EXPECT_EQ(project.GetMarkGroup(probe), group >= 0);
      EXPECT_EQ(project.iMarkGroupIndex(), group >= 0 ? group : groupBefore);
      if (group >= 0) {
        EXPECT_EQ(project.iMarkGroup()->iName(), groups[group]);
      }

      const int noteBefore = project.iPointNoteIndex();
      EXPECT_EQ(project.GetPointNote(probe), note >= 0);
      EXPECT_EQ(project.iPointNoteIndex(), note >= 0 ? note : noteBefore);
      if (note >= 0) {
        EXPECT_EQ(project.iPointNote()->iName(), notes[note]);
      }
    }
  }
};

TEST_F(NameIndexFixture, InsertionsRenamesAndDeletionsAnswerAsAScanWould) {
  std::mt19937 random(12);
  auto pick = [&](int aCount) { return int(random() % unsigned(aCount)); };
  auto name = [&] { return Pool[pick(int(Pool.size()))]; };
  for (int step = 0; step < 400; ++step) {
    switch (pick(7)) {
    case 0:
      marks << name();
      project.InsertMark(marks.back());
      break;
    case 1:
      groups << name();
      project.InsertMarkGroup(groups.back());
      break;
    case 2:
      notes << name();
      project.InsertPointNote(notes.back());
      break;
    case 3: // a rename through the item itself, anywhere in the collection
      if (!marks.isEmpty()) {
        const int i = pick(int(marks.size()));
        ASSERT_TRUE(project.GetMark(i));
        marks[i] = name();
        project.iMark()->SetiNome(marks[i]);
      }
      break;
    case 4:
      if (!groups.isEmpty()) {
        const int i = pick(int(groups.size()));
        ASSERT_TRUE(project.GetMarkGroup(i));
        groups[i] = name();
        project.iMarkGroup()->SetiName(groups[i]);
      }
      break;
    case 5:
      if (!notes.isEmpty()) {
        const int i = pick(int(notes.size()));
        ASSERT_TRUE(project.GetPointNote(i));
        notes[i] = name();
        if (step % 2)
          project.iPointNote()->RenameTO(notes[i]);
        else
          project.iPointNote()->SetiName(notes[i]);
      }
      break;
    case 6: { // deleted items are still found
      const QString n = name();
      EXPECT_EQ(project.DelMark(n, step % 3 != 0), ScanLast(marks, n) >= 0);
      EXPECT_EQ(project.DelPointNote(n, true), ScanLast(notes, n) >= 0);
      break;
    }
    }
    Compare(("step " + std::to_string(step)).c_str());
    if (HasFailure()) return;
  }
}

TEST_F(NameIndexFixture, ARenamedItemLeavesItsOldNameToTheOneBeforeIt) {
  for (const char* n : {"A", "a", "B", "A"}) {
    marks << n;
    project.InsertMark(n);
  }
  Compare("inserted");
  project.GetMark(3);
  project.iMark()->SetiNome("b"); // the last "A" goes: "a" before it takes over
  marks[3] = "b";
  Compare("last renamed");
  EXPECT_TRUE(project.GetMark("A"));
  EXPECT_EQ(project.iMarkIndex(), 1);
  project.GetMark(1);
  project.iMark()->SetiNome("Z"); // one in the middle of a chain
  marks[1] = "Z";
  Compare("middle renamed");
  project.GetMark(2);
  project.iMark()->SetiNome("a"); // joins the chain between the others
  marks[2] = "a";
  Compare("renamed into a chain");
  project.GetMark(0);
  project.iMark()->SetiNome("A"); // a change of letter case only
  marks[0] = "A";
  Compare("letter case only");
}

TEST_F(NameIndexFixture, ReadItemsAreIndexedAndANewReadForgetsTheOldOnes) {
  for (const char* n : {"Um", "Dois", "Tres"})
    project.InsertMark(n);
  project.InsertMarkGroup("Grupo");
  project.InsertPointNote("Nota");
  ASSERT_TRUE(project.MFWrite());

  TMarkProject read(project.iMarkFileName());
  read.SetiSave(false);
  read.InsertMark("Antes"); // gone after the read
  read.MFread();
  ASSERT_EQ(read.iCountMarks(), 3);
  EXPECT_FALSE(read.HasMark("Antes"));
  EXPECT_TRUE(read.GetMark("um"));
  EXPECT_EQ(read.iMarkIndex(), 0);
  EXPECT_TRUE(read.HasMarkGroup("GRUPO"));
  EXPECT_TRUE(read.GetPointNote("nota"));
  read.iPointNote()->RenameTO("Outra");
  EXPECT_FALSE(read.HasPointNote("Nota"));
  EXPECT_TRUE(read.HasPointNote("OUTRA"));

  read.GetMark(2);
  read.iMark()->SetiNome("UM"); // now the last of that name
  EXPECT_TRUE(read.GetMark("um"));
  EXPECT_EQ(read.iMarkIndex(), 2);
  EXPECT_FALSE(read.HasMark("Tres"));
  read.iMark()->SetiNome("Quatro");
  EXPECT_TRUE(read.GetMark("UM"));
  EXPECT_EQ(read.iMarkIndex(), 0);
}

} // namespace

} // namespace od
