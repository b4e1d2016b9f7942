// The model in memory: cursors, lookups, insertions, deleted flags, default groups.

#include "Support.h"
#include "marks/MarkProject.h"

#include <QFileInfo>

namespace od {

namespace {

// Checks how marks, groups, point notes and links behave in memory, mostly through one project
// that keeps a cursor per collection. A test inserts items, moves the cursors by name or index,
// then reads the selected item, so earlier calls decide what later ones see. Deletion is a flag on
// an item that keeps its place, while the name lists are filled by separate Get calls. Matching
// differs by layer: project lookups end on the last match, a point note's own link lookup on the
// first, and removal from a group folds accented letters too.
struct MarkModel : ::testing::Test {
  // Declared before the project because the project's initializer calls Path; members are
  // destroyed in reverse, so the project goes first.
  TTestFolder folder;
  // A project on a file that does not exist: nothing is read and nothing is left behind.
  TMarkProject project{folder.Path(QStringLiteral("Aula 1@Resumo.mmrk"))};

  // On an empty project the list positions become the mark indexes, and the cursor ends on the
  // last name.
  void Marks(const QStringList& aNames) {
    for (const QString& name : aNames)
      project.InsertMark(name);
  }
};

TEST_F(MarkModel, LookupByNameFoldsAsciiOnlyAndEndsOnTheLastMatch) {
  Marks({"Abertura", "abertura", "ação", "Fim"});
  struct Case {
    const char* name;
    bool found;
    int index; // where the cursor stands afterwards
  } cases[] = {
      {"ABERTURA", true, 1}, // both match; the scan runs on to the last
      {"fim", true, 3},
      {"AÇÃO", false, 3}, // accented letters keep their case: a miss leaves the cursor
      {"Ação", true, 2},  // only the ASCII letter differs
      {"ação", true, 2},
      {"", false, 2},
  };
  // The rows share one project, so their order matters: "AÇÃO" expects 3 only because "fim" left
  // the cursor there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(project.GetMark(QString::fromUtf8(c.name)), c.found);
    EXPECT_EQ(project.iMarkIndex(), c.index);
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(project.iMark(), nullptr);
    EXPECT_EQ(project.iMark()->iTrack(), c.index);
  }
}

// The read view finds what the cursor lookups select, by name (the last match, ASCII letters
// folded) and by index, and moves no cursor; its spans hold every item in order, deleted ones
// too, as the counts do.
TEST_F(MarkModel, TheReadViewFindsWhatTheCursorWouldAndMovesNothing) {
  Marks({"Abertura", "abertura", "ação", "Fim"});
  project.InsertMarkGroup("G");
  project.InsertMarkGroup("g");
  project.InsertPointNote("Nota");
  project.InsertPointNote("Outra");
  project.DelMark("Fim", true);
  project.GetMark(2);
  project.GetMarkGroup(0);
  project.GetPointNote(1);
  const auto cursorsStay = [&] {
    EXPECT_EQ(project.iMarkIndex(), 2);
    EXPECT_EQ(project.iMarkGroupIndex(), 0);
    EXPECT_EQ(project.iPointNoteIndex(), 1);
  };
  const TMarkProject& view = project;
  for (const char* name : {"ABERTURA", "fim", "AÇÃO", "Ação", ""}) {
    SCOPED_TRACE(name);
    const QString text = QString::fromUtf8(name);
    const TMark* found = view.FindMark(text);
    cursorsStay();
    const bool selected = project.GetMark(text);
    EXPECT_EQ(found, selected ? project.iMark() : nullptr);
    project.GetMark(2);
  }
  EXPECT_EQ(view.FindMarkGroup("G"), view.MarkGroups().at(1));
  EXPECT_EQ(view.FindPointNote("nota"), view.PointNotes().at(0));
  EXPECT_EQ(project.PointNoteAt(1), view.PointNotes().at(1));
  for (int index : {-1, 2, 100})
    EXPECT_EQ(view.PointNotes().at(index), nullptr) << index;
  EXPECT_EQ(project.PointNoteAt(2), nullptr);
  QStringList names;
  for (const TMark* mark : view.Marks())
    names << mark->iNome() + (mark->isDeleted() ? "*" : "");
  EXPECT_EQ(names, QStringList({"Abertura", "abertura", "ação", "Fim*"}));
  EXPECT_EQ(view.Marks().size(), project.iCountMarks());
  EXPECT_EQ(view.MarkGroups().size(), 2);
  cursorsStay();
}

TEST_F(MarkModel, LookupByIndexMovesOnlyInsideTheCollection) {
  Marks({"A", "B", "C"});
  // Starting in the middle exposes a clamp to either end: -1 would land on 0, and 3 or 100 on 2.
  project.GetMark(1);
  for (int index : {-1, 3, 100}) {
    EXPECT_FALSE(project.GetMark(index));
    EXPECT_EQ(project.iMarkIndex(), 1);
    EXPECT_EQ(project.iMark()->iNome(), "B");
  }
  EXPECT_TRUE(project.GetMark(project.iCountMarks() - 1));
  EXPECT_EQ(project.iMark()->iNome(), "C");
}

TEST_F(MarkModel, AnEmptyProjectSelectsNothing) {
  EXPECT_FALSE(project.GetMark(QStringLiteral("Abertura")));
  EXPECT_FALSE(project.GetMark(0));
  EXPECT_EQ(project.iMark(), nullptr);
  EXPECT_EQ(project.iCountMarks(), 0);
  project.GetMarcas();
  EXPECT_TRUE(project.iMarcas().isEmpty());
  // With no default group the answer is the text "None", not an empty string.
  EXPECT_EQ(project.GetMarkGroupDefault(), "None");
}

TEST_F(MarkModel, InsertionsMoveTheCursorAndNumberTracks) {
  Marks({"Abertura", "Fim", "Abertura"});
  EXPECT_EQ(project.iCountMarks(), 3); // names need not be unique
  EXPECT_EQ(project.iMarkIndex(), 2);
  EXPECT_EQ(project.iMark()->iTrack(), 2);
  project.GetMark(0);
  EXPECT_EQ(project.iMark()->iTrack(), 0);
  project.InsertMarkGroup("Resumo");
  project.InsertPointNote("Dica");
  EXPECT_EQ(project.iMarkGroup()->iName(), "Resumo");
  EXPECT_EQ(project.iPointNote()->iName(), "Dica");
  // The note is found by folded name, "dica" for "Dica", and the null last argument gives a link
  // of type pnltNone.
  EXPECT_TRUE(project.InsertPointNoteLink("dica", "Site", nullptr));
  EXPECT_EQ(project.iPointNote()->iLinkCount(), 1);
  EXPECT_EQ(project.iPointNote()->iLink()->iNomeExibicao(), "Site");
  EXPECT_EQ(project.iPointNote()->iLink()->iType(), pnltNone);
}

TEST_F(MarkModel, DeletedItemsStayCountedAndFoundButLeaveTheNameLists) {
  Marks({"A", "B", "C"});
  project.InsertMarkGroup("G1");
  project.InsertMarkGroup("G2");
  project.InsertPointNote("N1");
  project.iPointNote()->SetiPointIni(1500);
  project.iPointNote()->SetiPointFim(4200);
  project.InsertPointNote("N2");
  project.iPointNote()->SetiPointIni(5000);
  project.iPointNote()->SetiPointFim(6000);

  EXPECT_TRUE(project.DelMark("b", true));
  // Inserting G2 left the cursor on it, so G1 has to be selected before the flag is set through
  // the item.
  project.GetMarkGroup("G1");
  project.iMarkGroup()->Delete(true);
  EXPECT_TRUE(project.DelPointNote("N2", true));
  // The lists are filled by these calls, so they must follow the deletions to reflect them.
  project.GetMarcas();
  project.GetGroups();
  project.GetPointNotes();
  project.GetPointNotesIniFim();
  EXPECT_EQ(project.iMarcas(), QStringList({"A", "C"}));
  EXPECT_EQ(project.iGrupos(), QStringList({"G2"}));
  EXPECT_EQ(project.iPointNotesList(), QStringList({"N1"}));
  // Start and end points come as decimal text and skip the deleted N2, which keeps them in step
  // with the list of note names.
  EXPECT_EQ(project.iPNInis(), QStringList({"1500"}));
  EXPECT_EQ(project.iPNFins(), QStringList({"4200"}));
  EXPECT_EQ(project.iCountMarks(), 3);
  EXPECT_TRUE(project.GetMark("B"));
  EXPECT_TRUE(project.iMark()->isDeleted());

  // Passing false takes the flag back, and B returns between A and C because it never left its
  // place.
  EXPECT_TRUE(project.DelMark("B", false));
  project.GetMarcas();
  EXPECT_EQ(project.iMarcas(), QStringList({"A", "B", "C"}));
}

// A name that matches nothing must not change the item selected before it.
TEST_F(MarkModel, OperationsOnAMissingNameChangeNothing) {
  Marks({"A", "B"});
  project.InsertMarkGroup("G1");
  project.InsertMarkGroup("G2");
  project.SetMarkGroupDefault("G1");
  project.InsertPointNote("N");
  project.InsertPointNoteLink("N", "L", nullptr);
  // Selects items that a careless miss would damage: if DelMark("X") acted on the current mark, B
  // would end up flagged.
  project.GetMark("B");
  project.GetMarkGroup("G2");

  EXPECT_FALSE(project.DelMark("X", true));
  EXPECT_FALSE(project.DelPointNote("X", true));
  EXPECT_FALSE(project.DelPointNoteLink("N", "X", true));
  // Either name can miss: here the link exists but the note does not.
  EXPECT_FALSE(project.DelPointNoteLink("X", "L", true));
  EXPECT_FALSE(project.InsertPointNoteLink("X", "L2", nullptr));
  EXPECT_FALSE(project.SetMarkGroupDefault("X"));

  EXPECT_FALSE(project.iMark()->isDeleted());
  EXPECT_EQ(project.iMark()->iNome(), "B");
  EXPECT_FALSE(project.iPointNote()->isDeleted());
  EXPECT_EQ(project.iPointNote()->iLinkCount(), 1);
  EXPECT_FALSE(project.iPointNote()->iLink()->isDeleted());
  // A failed SetMarkGroupDefault must not clear the existing default on its way to finding no
  // match.
  EXPECT_EQ(project.GetMarkGroupDefault(), "G1");

  EXPECT_TRUE(project.HasMark("a"));
  EXPECT_FALSE(project.HasMark("X"));
  EXPECT_TRUE(project.HasMarkGroup("g2"));
  EXPECT_TRUE(project.HasPointNote("n"));
  EXPECT_TRUE(project.HasPointNoteLink("N", "l"));
  EXPECT_FALSE(project.HasPointNoteLink("N", "X"));
  EXPECT_FALSE(project.HasPointNoteLink("X", "L"));

  EXPECT_TRUE(project.DelPointNoteLink("n", "l", true));
  EXPECT_TRUE(project.iPointNote()->iLink()->isDeleted());
}

TEST_F(MarkModel, DefaultGroup) {
  project.InsertMarkGroup("G1");
  project.InsertMarkGroup("G2");
  project.InsertMarkGroup("G3");
  EXPECT_EQ(project.GetMarkGroupDefault(), "None");
  EXPECT_EQ(project.iMarkGroupIndex(), 2); // passed over every group

  // Setting the flag through the items does not clear it elsewhere, so G2 and G3 are both default
  // until SetMarkGroupDefault is called.
  project.GetMarkGroup(1);
  project.iMarkGroup()->SetiDefault(true);
  project.GetMarkGroup(2);
  project.iMarkGroup()->SetiDefault(true);
  EXPECT_EQ(project.GetMarkGroupDefault(), "G2"); // the first of two
  // Asking for the default also moves the group cursor, here from 2 to 1; reselect before using
  // iMarkGroup for another group.
  EXPECT_EQ(project.iMarkGroupIndex(), 1);

  EXPECT_TRUE(project.SetMarkGroupDefault("g3"));
  EXPECT_EQ(project.iMarkGroup()->iName(), "G3");
  EXPECT_EQ(project.GetMarkGroupDefault(), "G3"); // the others were cleared
  project.GetMarkGroup(0);
  project.iMarkGroup()->Delete(true);
  project.SetMarkGroupDefault("G1");
  EXPECT_EQ(project.GetMarkGroupDefault(), "G1"); // deleted groups count
}

// One call removes at most one entry, the first that matches, and a name without a match leaves
// the list as it was.
TEST(MarkGroup, RemoveMarkFoldsEveryLetter) {
  struct Case {
    const char* name;
    QStringList after;
  } cases[] = {
      {"AÇÃO", {"Fim", "ação"}}, // the first entry, accented letters folded
      {"fim", {"ação", "ação"}},
      {"Outra", {"ação", "Fim", "ação"}},
  };
  for (const Case& c : cases) {
    TMarkGroup group("G");
    group.PutMarks({"ação", "Fim", "ação"});
    group.RemoveMark(QString::fromUtf8(c.name));
    EXPECT_EQ(group.iMarks(), c.after) << c.name;
  }
}

// Many deleted marks leave a group in one pass exactly as one RemoveMark call for each would.
TEST(MarkGroup, RemoveMarksTakesWhatOneRemovalForEachNameWould) {
  // Repeats and case variants make the counts matter: "ação" folds with positions 0, 2 and 5,
  // "Fim" with 1 and 3.
  const QStringList entries{"ação", "Fim", "AÇÃO", "fim", "Meio", "ação", "𐐀x", "ß"};
  const struct {
    QStringList deleted;
    QStringList after;
  } cases[] = {
      {{}, entries},
      {{"Fim"}, {"ação", "AÇÃO", "fim", "Meio", "ação", "𐐀x", "ß"}},
      {{"FIM", "fim", "fIm"}, {"ação", "AÇÃO", "Meio", "ação", "𐐀x", "ß"}},
      {{"Ação", "ação"}, {"Fim", "fim", "Meio", "ação", "𐐀x", "ß"}},
      {{"meio", "Outra", "AÇÃO"}, {"Fim", "AÇÃO", "fim", "ação", "𐐀x", "ß"}},
      {{"𐐨X", "SS", "ẞ"}, {"ação", "Fim", "AÇÃO", "fim", "Meio", "ação"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleted.join(',').toStdString());
    TMarkGroup one("G");
    one.PutMarks(entries);
    QHash<QString, int> counts;
    for (const QString& name : c.deleted) {
      one.RemoveMark(name);
      // Spellings that fold together add to one count. "FIM", "fim" and "fIm" ask for three
      // removals where two entries match, and the surplus is ignored.
      ++counts[MarkRemovalKey(name)];
    }
    TMarkGroup many("G");
    many.PutMarks(entries);
    many.RemoveMarks(counts);
    // Both ways are held to the same written list, so a mistake they share would still fail.
    EXPECT_EQ(many.iMarks(), c.after);
    EXPECT_EQ(one.iMarks(), c.after);
  }
}

TEST(PointNote, LinksByNameStopAtTheFirstMatch) {
  TPointNote note("N");
  note.LinkCreate("Site");
  note.LinkCreate("SITE");
  EXPECT_EQ(note.iLinkIndex(), 1);
  EXPECT_TRUE(note.GetLink("site"));
  EXPECT_EQ(note.iLinkIndex(), 0);
  EXPECT_FALSE(note.GetLink("Outro"));
  EXPECT_FALSE(note.GetLink(2));
  EXPECT_EQ(note.iLinkIndex(), 0);
  // Only the first match is flagged; the second link of that name stays undeleted.
  EXPECT_TRUE(note.DelLink("SITE", true));
  EXPECT_TRUE(note.LinkAt(0)->isDeleted());
  EXPECT_FALSE(note.LinkAt(1)->isDeleted());
}

TEST_F(MarkModel, ProjectLinkLookupEndsOnTheLastMatch) {
  project.InsertPointNote("N");
  project.InsertPointNoteLink("N", "Site", nullptr);
  project.InsertPointNoteLink("N", "SITE", nullptr);
  project.InsertPointNoteLink("N", "Outro", nullptr);
  EXPECT_TRUE(project.GetPointNoteLink("n", "site"));
  // Unlike the note's own GetLink, the project's lookup passes "Site" at 0 and ends on "SITE" at
  // 1.
  EXPECT_EQ(project.iPointNote()->iLinkIndex(), 1);
  EXPECT_FALSE(project.GetPointNoteLink("n", "nada"));
  EXPECT_EQ(project.iPointNote()->iLinkIndex(), 1);
  EXPECT_TRUE(project.GetPointNoteLink("N", 2));
  EXPECT_EQ(project.iPointNote()->iLink()->iNomeExibicao(), "Outro");
}

TEST(MarkItems, ClearKeepsNameAndFlags) {
  TMark mark("A");
  mark.SetiTrack(4);
  mark.SetiPointIni(10);
  mark.SetiPointFim(20);
  mark.SetiDuration("00:00:10");
  mark.putText({"x"});
  mark.Delete(true);
  // Points, duration and text are reset, while name, track and the deleted flag survive.
  mark.Clear();
  EXPECT_EQ(mark.iNome(), "A");
  EXPECT_EQ(mark.iTrack(), 4);
  EXPECT_TRUE(mark.iDeleted());
  EXPECT_EQ(mark.iPointFim(), 0);
  EXPECT_EQ(mark.iDuration(), "");
  EXPECT_TRUE(mark.iText().isEmpty());

  TPointNote note("N");
  note.LinkCreate("L");
  note.SetiPointIni(5);
  note.Clear();
  EXPECT_EQ(note.iName(), "N");
  EXPECT_EQ(note.iLinkCount(), 0);
  // Clearing a note drops its links, so callers must expect a null current link afterwards.
  EXPECT_EQ(note.iLink(), nullptr);
  EXPECT_EQ(note.iPointIni(), 0);
}

TEST_F(MarkModel, AProjectOnAMissingFileLeavesNothingBehind) {
  const QString path = folder.Path(QStringLiteral("Novo.mmrk"));
  {
    // The inner block destroys the project before the check, so anything written on destruction
    // would already be on disk.
    TMarkProject other(path);
    other.MFread();
    other.InsertMark("A");
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace

} // namespace od
