// Searching a lesson: the open project read as the player reads its working copy, and the
// projects its mark links reach read from their files.

#include "marks/LessonSearch.h"

#include "../support/ProjectBuilder.h"
#include "Support.h"
#include "marks/MarkProject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace od {

namespace {

// The fixed "MARK" type sets these links apart from the "URL" link that the note "Dica" also
// holds. With aMark left out the link names a project but no mark in it.
TLinkSpec MarkLink(const QString& aName, const QString& aTarget, const QString& aMark = {}) {
  return {aName, aTarget, aMark, QStringLiteral("MARK"), false};
}

// The lesson: "Aula" links to "Anexo" (which links back, and on to "Apendice"), to a project
// that is missing, one that is damaged, one cut short, a text file, and to itself.
struct TLessonFixture {
  TTestFolder FFolder;
  QString FOpen;
  // The open project's working copy, in a folder of its own (as one kept in the cache is).
  QTemporaryDir FCopies;
  // Declared after both folders, so it is destroyed before them, while the working copy it was
  // read from is still on the disk.
  std::unique_ptr<TMarkProject> FProject;

  TLessonFixture() {
    TProjectSpec aula;
    // The counts matter later: four marks here, two groups and two notes make the 8 items that the
    // test of linked projects expects for "Aula".
    aula.marks = {
        {QStringLiteral("Introdução"), 0, 5000,
         QStringLiteral("Boas-vindas ao curso; revisão no fim")},
        {QStringLiteral("Exercício 1"), 10000, 20000,
         QStringLiteral("Resolva a equação do segundo grau")},
        {QStringLiteral("Revisão"), 30000, 40000,
         QStringLiteral("EXERCÍCIOS de fixação e revisão")},
        {QStringLiteral("Conclusão"), 50000, 55000,
         QStringLiteral("Até a próxima aula, no fim do curso")},
    };
    aula.groups = {PlayList({QStringLiteral("Introdução"), QStringLiteral("Exercício 1"),
                             QStringLiteral("Revisão"), QStringLiteral("Conclusão")}),
                   {QStringLiteral("Extras de Cálculo"), false, {QStringLiteral("Revisão")}}};
    // The order of the links fixes the order in which projects are reached. "Anexo" comes first,
    // through "Dica"; "Atenção" then names it again as "./Anexo.mmrk", a different spelling of the
    // same file. The backslash in "sub\Cortado.mmrk" must lead to the file written below as
    // "sub/Cortado.mmrk".
    aula.notes = {
        {QStringLiteral("Dica"),
         15000,
         16000,
         {{QStringLiteral("Vídeo explicativo"),
           QStringLiteral("https://example.org/v"),
           {},
           QStringLiteral("URL"),
           false},
          MarkLink(QStringLiteral("Anexo"), QStringLiteral("Anexo.mmrk"),
                   QStringLiteral("Tabela"))},
         QStringLiteral("Use a fórmula de Bhaskara")},
        {QStringLiteral("Atenção"),
         35000,
         36000,
         {MarkLink(QStringLiteral("Falta"), QStringLiteral("Sumido.mmrk")),
          MarkLink(QStringLiteral("Estragado"), QStringLiteral("Estragado.mmrk")),
          MarkLink(QStringLiteral("Texto"), QStringLiteral("notas.txt")),
          MarkLink(QStringLiteral("Cortado"), QStringLiteral("sub\\Cortado.mmrk")),
          MarkLink(QStringLiteral("De volta"), QStringLiteral("Aula.mmrk")),
          MarkLink(QStringLiteral("Anexo outra vez"), QStringLiteral("./Anexo.mmrk"))},
         QStringLiteral("Cuidado com o sinal do curso")},
    };
    FOpen = WriteProject(FFolder.Path(QStringLiteral("Aula.mmrk")), aula);

    TProjectSpec anexo;
    anexo.marks = {
        {QStringLiteral("Tabela"), 0, 1000, QStringLiteral("Tabela de exercícios resolvidos")}};
    // The first link closes a cycle back to the open project. The second is the one way to
    // "Apendice", which therefore stands at depth 2.
    anexo.notes = {
        {QStringLiteral("Ligação"),
         500,
         600,
         {MarkLink(QStringLiteral("Volta"), QStringLiteral("Aula.mmrk"), QStringLiteral("Revisão")),
          MarkLink(QStringLiteral("Apêndice"), QStringLiteral("Apendice.mmrk"))}}};
    WriteProject(FFolder.Path(QStringLiteral("Anexo.mmrk")), anexo);

    TProjectSpec apendice;
    apendice.marks = {{QStringLiteral("Fórmulas"), 2000, 3000, QStringLiteral("Fórmula geral")}};
    WriteProject(FFolder.Path(QStringLiteral("Apendice.mmrk")), apendice);

    // Cut short inside its second mark: the first is read, and searched.
    TProjectSpec cortado;
    cortado.marks = {{QStringLiteral("Parte lida"), 0, 1000, QStringLiteral("Antes do corte")},
                     {QStringLiteral("Parte perdida"), 2000, 3000, QStringLiteral("Depois")}};
    QByteArray cut = ProjectBytes(QStringLiteral("Cortado"), cortado);
    // Everything from the header of the second mark on is dropped, so "Parte lida" stays whole and
    // is the one item left to count.
    cut.truncate(cut.indexOf("<Header=Mark@Parte perdida>"));
    WriteBytes(FFolder.Path(QStringLiteral("sub/Cortado.mmrk")), cut);

    // Cut short before any of a project was read.
    WriteBytes(FFolder.Path(QStringLiteral("Estragado.mmrk")),
               "<Section=Project@Estragado>\r\n<Mult=Texto>\r\nmeia linha");
    // Holds the word "exercício" on purpose: if the file were searched after all, the "exercicio"
    // queries would list a row too many.
    WriteBytes(FFolder.Path(QStringLiteral("notas.txt")), "exercício em texto\r\n");

    // Comes last because OpenCopy reads the bytes that WriteProject has just put at FOpen.
    FProject = OpenCopy(FOpen);
  }

  // The project at aPath read as the player reads it: from a working copy elsewhere, its links
  // taken from aPath's folder.
  std::unique_ptr<TMarkProject> OpenCopy(const QString& aPath) {
    const QString copy = QDir(FCopies.path()).filePath(QFileInfo(aPath).fileName());
    WriteBytes(copy, ReadBytes(aPath));
    auto project = std::make_unique<TMarkProject>(copy);
    project->SetiSave(false);
    // Without this the relative links would be looked for beside the copy, in a folder that holds
    // none of the linked projects.
    project->SetiBaseFolder(QFileInfo(aPath).absolutePath());
    project->MFread();
    return project;
  }

  // FOpen, not the path of the working copy, is given as the project's place. Hits carry that
  // path, and the links back to "Aula.mmrk" lead to that same file.
  TLessonIndexPtr Build() { return BuildLessonIndex(SearchTextsOf(*FProject, FOpen)); }
};

// Any kind other than a mark or a group is written as "note", so a kind added to the enum needs a
// case here.
const char* KindName(TSearchKind aKind) {
  return aKind == TSearchKind::skMark ? "mark" : aKind == TSearchKind::skGroup ? "group" : "note";
}
const char* FieldName(TSearchField aField) {
  return aField == TSearchField::sfName ? "name" : aField == TSearchField::sfText ? "text" : "link";
}

// One hit as the table writes it: "project kind name @start field: snippet".
QString Row(const TLessonIndex& aIndex, const TSearchHit& aHit) {
  // Each arg() call fills the lowest numbers still open: the three strings take %1 to %3, the
  // start takes %4, the last two take %5 and %6. This holds as long as no name in the fixture
  // contains a marker such as "%4".
  return QStringLiteral("%1 %2 %3 @%4 %5: %6")
      .arg(aIndex.Projects()[size_t(aHit.FProject)].FName, KindName(aHit.FKind), aHit.FName)
      .arg(aHit.FStart)
      .arg(FieldName(aHit.FField), aHit.FSnippet);
}

// Keeps the order of the hits, so comparing the list with an expected one checks the ranking as
// well as the matches.
QStringList Rows(const TLessonIndex& aIndex, const TSearchResults& aResults) {
  QStringList rows;
  for (const TSearchHit& hit : aResults.FHits)
    rows << Row(aIndex, hit);
  return rows;
}

// N counts the closing zero of the literal, hence N - 1. Taking the size from the array keeps zero
// bytes inside the literal, where a plain const char* would end at the first one.
template <size_t N> QByteArray Bytes(const char (&aBytes)[N]) {
  return QByteArray(aBytes, N - 1);
}

// The marked parts of a hit's snippet.
QStringList Marked(const TSearchHit& aHit) {
  // The pairs are offsets into the snippet, not into the name or text it was cut from.
  QStringList marked;
  for (const auto& [start, length] : aHit.FMarked)
    marked << aHit.FSnippet.mid(start, length);
  return marked;
}

TEST(LessonSearch, QueriesFindWhatTheyShouldInOrder) {
  TLessonFixture lesson;
  const TLessonIndexPtr index = lesson.Build();
  ASSERT_TRUE(index && index->isComplete());

  // Shared by five queries. The order shows two rules at once: in "Aula" the name match comes
  // before the text match, and "Anexo" follows although its mark starts at 0.
  const QStringList exercicio = {
      "Aula mark Exercício 1 @10000 name: Exercício 1",
      "Aula mark Revisão @30000 text: EXERCÍCIOS de fixação e revisão",
      "Anexo mark Tabela @0 text: Tabela de exercícios resolvidos",
  };
  struct TCase {
    const char* FQuery;
    QStringList FRows;
  };
  // An item gives one row even when several of its fields match: for "revisao" the mark "Revisão"
  // matches in name and text and is listed by its name. For "exercicio grau" one word is in the
  // name and the other in the text, and the row shows the text. The names of a group's marks do
  // not count as its own, or "revisao" would also list "Extras de Cálculo".
  const TCase cases[] = {
      // Accents and letter case, both ways, and a word being typed or cut anywhere.
      {"exercicio", exercicio},
      {"EXERCÍCIO", exercicio},
      {"ExErCiCiO", exercicio},
      {"exer", exercicio},
      {"rcic", exercicio},
      {"fixacao", {"Aula mark Revisão @30000 text: EXERCÍCIOS de fixação e revisão"}},
      {"FIXAÇÃO", {"Aula mark Revisão @30000 text: EXERCÍCIOS de fixação e revisão"}},
      // Every word, in any order, in the name or the text.
      {"revisao fixacao", {"Aula mark Revisão @30000 text: EXERCÍCIOS de fixação e revisão"}},
      {"fixacao revisao", {"Aula mark Revisão @30000 text: EXERCÍCIOS de fixação e revisão"}},
      {"exercicio grau", {"Aula mark Exercício 1 @10000 text: Resolva a equação do segundo grau"}},
      {"exercicio geral", {}},
      // A note's text, a group's name, a link's display name.
      {"bhaskara", {"Aula note Dica @15000 text: Use a fórmula de Bhaskara"}},
      {"calculo", {"Aula group Extras de Cálculo @-1 name: Extras de Cálculo"}},
      {"explicativo", {"Aula note Dica @15000 link: Vídeo explicativo"}},
      {"volta", {"Aula note Atenção @35000 link: De volta", "Anexo note Ligação @500 link: Volta"}},
      // Marks and notes by time, whatever their kind.
      {"curso",
       {"Aula mark Introdução @0 text: Boas-vindas ao curso; revisão no fim",
        "Aula note Atenção @35000 text: Cuidado com o sinal do curso",
        "Aula mark Conclusão @50000 text: Até a próxima aula, no fim do curso"}},
      // Names before texts, a group first among names; the open project before the linked.
      {"revisao",
       {"Aula mark Revisão @30000 name: Revisão",
        "Aula mark Introdução @0 text: Boas-vindas ao curso; revisão no fim"}},
      {"aula",
       {"Aula group Aula @-1 name: Aula",
        "Aula mark Conclusão @50000 text: Até a próxima aula, no fim do curso"}},
      {"formula",
       {"Aula note Dica @15000 text: Use a fórmula de Bhaskara",
        "Apendice mark Fórmulas @2000 name: Fórmulas"}},
      // What a project cut short held before the cut is searched; what came after is not.
      {"corte", {"Cortado mark Parte lida @0 text: Antes do corte"}},
      {"perdida", {}},
      // Nothing matches; nothing is asked.
      {"xyzzy", {}},
      {"", {}},
      {" \t ", {}},
      // A text file a link names is no project: not searched.
      {"texto", {"Aula note Atenção @35000 link: Texto"}},
  };
  for (const TCase& c : cases) {
    const TSearchResults results = index->Find(QString::fromUtf8(c.FQuery));
    EXPECT_EQ(Rows(*index, results), c.FRows) << c.FQuery;
    // The total equals the number of rows because these queries stay below the limit on listed
    // hits; the test with many hits covers the other case.
    EXPECT_EQ(results.FTotal, c.FRows.size()) << c.FQuery;
  }
  // A query without words must be treated apart, since a rule that asks for every word would be
  // met by each item when there are none.
  EXPECT_TRUE(index->Find(QStringLiteral(" ")).FWords.isEmpty());
}

TEST(LessonSearch, HitsSayWhereToPlayAndMarkWhatMatched) {
  TLessonFixture lesson;
  const TLessonIndexPtr index = lesson.Build();
  // The words stand in the opposite order to the text. One mark holds both: "Introdução" has only
  // "revisão", "Exercício 1" and "Tabela" only the other.
  const TSearchResults results = index->Find(QStringLiteral("revisao exercicio"));
  ASSERT_EQ(results.FHits.size(), 1u);
  const TSearchHit& hit = results.FHits[0];
  EXPECT_EQ(hit.FKind, TSearchKind::skMark);
  EXPECT_EQ(hit.FProjectPath, lesson.FOpen);
  // FIndex is the position within the project's marks. GetMark makes that mark the current one,
  // which is what the next line reads through iMark().
  ASSERT_TRUE(lesson.FProject->GetMark(hit.FIndex));
  EXPECT_EQ(lesson.FProject->iMark()->iNome(), QStringLiteral("Revisão"));
  EXPECT_EQ(hit.FStart, 30000);
  EXPECT_EQ(hit.FEnd, 40000);
  // The parts follow the snippet, not the query, and cover just the letters that matched:
  // "EXERCÍCIO" without the S of "EXERCÍCIOS".
  EXPECT_EQ(Marked(hit), (QStringList{"EXERCÍCIO", "revisão"}));

  const TSearchHit note = index->Find(QStringLiteral("sinal")).FHits.at(0);
  // For a note FIndex counts among the notes, so it goes to GetPointNote and not to GetMark.
  ASSERT_TRUE(lesson.FProject->GetPointNote(note.FIndex));
  EXPECT_EQ(lesson.FProject->iPointNote()->iName(), QStringLiteral("Atenção"));
  EXPECT_EQ(note.FStart, 35000);

  // The link in "Dica" points at a mark called "Tabela", but that target is not searched text. If
  // it were, the open project's note would come first here.
  const TSearchHit linked = index->Find(QStringLiteral("tabela")).FHits.at(0);
  // Canonical paths are compared, so a symbolic link in the temporary folder's path or a different
  // spelling of it makes no difference.
  EXPECT_EQ(QFileInfo(linked.FProjectPath).canonicalFilePath(),
            QFileInfo(lesson.FFolder.Path(QStringLiteral("Anexo.mmrk"))).canonicalFilePath());
  EXPECT_EQ(linked.FName, QStringLiteral("Tabela"));
  EXPECT_EQ(Marked(linked), QStringList{"Tabela"});
}

TEST(LessonSearch, LinkedProjectsAreReachedOnceAndThoseThatCannotBeSearchedAreSaidOnce) {
  TLessonFixture lesson;
  // Bytes and modification time are taken before the index is built, to be compared at the end.
  // The time also shows a file rewritten with the same content.
  QMap<QString, QPair<QByteArray, QDateTime>> before;
  for (const QFileInfo& file : QDir(lesson.FFolder.FDir.path()).entryInfoList(QDir::Files))
    before[file.fileName()] = {ReadBytes(file.filePath()), file.lastModified()};

  const TLessonIndexPtr index = lesson.Build();
  QStringList projects;
  // Name, depth and number of items. "Anexo" counts its mark and its note, "Cortado" the mark
  // before the cut. Both projects at depth 1 come before "Apendice" at depth 2, so links are
  // followed level by level.
  for (const TSearchProject& p : index->Projects())
    projects << QStringLiteral("%1 %2 %3").arg(p.FName).arg(p.FDepth).arg(p.FItems);
  // The cycle (Anexo links back to Aula), the link to itself and the second path to Anexo are
  // not followed again.
  EXPECT_EQ(projects, (QStringList{"Aula 0 8", "Anexo 1 2", "Cortado 1 1", "Apendice 2 1"}));

  // Sorted by file name, so the comparison below does not depend on the order in which the notes
  // were made.
  std::map<QString, TSearchSkip> notes;
  for (const TSearchNote& note : index->Notes()) {
    // Must stand before the assignment, which would overwrite the earlier entry and hide that a
    // file was noted twice.
    EXPECT_FALSE(notes.count(QFileInfo(note.FPath).fileName())) << note.FPath.toStdString();
    notes[QFileInfo(note.FPath).fileName()] = note.FWhy;
    // The reading stopped at the end of what there is, so the line it reached is also the number
    // of lines.
    if (note.FWhy == TSearchSkip::ssIncomplete) {
      EXPECT_GT(note.FLine, 0);
      EXPECT_EQ(note.FLineCount, note.FLine);
    }
    // The player's own words where it would refuse the link.
    EXPECT_EQ(note.FRefusal.isEmpty(),
              note.FWhy != TSearchSkip::ssMissing && note.FWhy != TSearchSkip::ssNotProjectFile)
        << note.FPath.toStdString();
  }
  // "Cortado" appears here and among the projects: it is searched as far as it goes and still
  // reported. "Estragado" gave nothing to search and is only reported.
  const std::map<QString, TSearchSkip> expected = {
      {"Sumido.mmrk", TSearchSkip::ssMissing},
      {"Estragado.mmrk", TSearchSkip::ssDamaged},
      {"notas.txt", TSearchSkip::ssNotProjectFile},
      {"Cortado.mmrk", TSearchSkip::ssIncomplete},
  };
  EXPECT_EQ(notes, expected);
  EXPECT_EQ(index->NotesLeftOut(), 0);

  // Nothing was written: not the linked files, and no working copy or backup beside them.
  QStringList after;
  for (const QFileInfo& file : QDir(lesson.FFolder.FDir.path()).entryInfoList(QDir::Files)) {
    after << file.fileName();
    // An assertion, because operator[] on the map would insert an empty entry for an unknown name
    // and so upset the count compared after the loop.
    ASSERT_TRUE(before.contains(file.fileName())) << file.fileName().toStdString();
    EXPECT_EQ(ReadBytes(file.filePath()), before[file.fileName()].first);
    EXPECT_EQ(file.lastModified(), before[file.fileName()].second);
  }
  // The loop finds new and changed files; the count finds one that has gone.
  EXPECT_EQ(after.size(), before.size());
}

TEST(LessonSearch, ProjectsThatHoldNoProjectOrCannotBeReadArePassedOver) {
  TTestFolder folder;
  struct TCase {
    const char* FFile;
    QByteArray FBytes; // none: a folder of that name
    TSearchSkip FWhy;
  };
  // The listed order is the order of the links and so of the expected notes. An empty file is
  // written as QByteArray(""), which is empty but not null; the null QByteArray() stands for a
  // folder.
  const TCase cases[] = {
      {"Binario.mmrk",
       Bytes("\x7f"
             "ELF\x02\x01\x00\x00 exercicio \xff\xfe"),
       TSearchSkip::ssNotAProject},
      {"Vazio.mmrk", QByteArray(""), TSearchSkip::ssNotAProject},
      {"Pasta.mmrk", QByteArray(), TSearchSkip::ssNotRegular},
      {"Dois@nomes@demais.mmrk", ProjectBytes("Dois", {}), TSearchSkip::ssBadName},
  };
  TProjectSpec open;
  TNoteSpec note{QStringLiteral("Links"), 0, 1000};
  for (const TCase& c : cases) {
    note.links << MarkLink(QString::fromUtf8(c.FFile), QString::fromUtf8(c.FFile));
    if (c.FBytes.isNull())
      QDir().mkpath(folder.Path(c.FFile));
    else
      WriteBytes(folder.Path(c.FFile), c.FBytes);
  }
  // The note is copied here, so its links have to be complete by now; a link added to it later
  // would not reach the project.
  open.notes = {note};
  WriteProject(folder.Path("Aberto.mmrk"), open);
  TMarkProject project(folder.Path("Aberto.mmrk"));
  project.SetiSave(false);
  project.MFread();
  const TLessonIndexPtr index =
      BuildLessonIndex(SearchTextsOf(project, folder.Path("Aberto.mmrk")));
  // Stops the test on a different count, since the loop below indexes the notes by the position of
  // the case.
  ASSERT_EQ(index->Notes().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(QFileInfo(index->Notes()[i].FPath).fileName(), cases[i].FFile);
    EXPECT_EQ(index->Notes()[i].FWhy, cases[i].FWhy) << cases[i].FFile;
  }
  EXPECT_EQ(index->Projects().size(), 1u);
  // "Binario.mmrk" contains the word, so an empty result shows that its bytes were not searched.
  EXPECT_TRUE(index->Find(QStringLiteral("exercicio")).FHits.empty());
}

TEST(LessonSearch, LinkedFilesAreReadWithinTheirBudget) {
  TTestFolder folder;
  // Three files of 45 MB (holes, nothing on the disk): two fit in the 128 MB, the third not.
  const qint64 size = qint64(45) * 1024 * 1024;
  // These two assertions guard the premise of the test: if the budget is changed so that two files
  // no longer fit, or three do, the size above has to change with it.
  ASSERT_LT(2 * size, MaxSearchLinkedBytes);
  ASSERT_GT(3 * size, MaxSearchLinkedBytes);
  TProjectSpec open;
  TNoteSpec note{QStringLiteral("Grandes"), 0, 1000};
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("Grande%1.mmrk").arg(i);
    QFile file(folder.Path(name));
    // The file object goes out of scope at the end of each round, which closes the file before the
    // index is built.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    note.links << MarkLink(name, name);
  }
  open.notes = {note};
  WriteProject(folder.Path("Aberto.mmrk"), open);
  TMarkProject project(folder.Path("Aberto.mmrk"));
  project.SetiSave(false);
  project.MFread();
  const TLessonIndexPtr index =
      BuildLessonIndex(SearchTextsOf(project, folder.Path("Aberto.mmrk")));
  ASSERT_EQ(index->Notes().size(), 3u);
  // The first two files hold no project, yet reading them uses up the budget: 90 MB are spent, and
  // another 45 MB would make 135.
  EXPECT_EQ(index->Notes()[0].FWhy, TSearchSkip::ssNotAProject);
  EXPECT_EQ(index->Notes()[1].FWhy, TSearchSkip::ssNotAProject);
  EXPECT_EQ(index->Notes()[2].FWhy, TSearchSkip::ssOverBudget);
  EXPECT_EQ(QFileInfo(index->Notes()[2].FPath).fileName(), QStringLiteral("Grande2.mmrk"));
}

// A chain of projects, each linking to the next, and a project linking to many.
TEST(LessonSearch, LinksAreFollowedWithinTheLimits) {
  TTestFolder folder;
  // With a depth of 8 this makes 11 projects, Elo0 to Elo10. Elo9 is one step too far and Elo10
  // lies behind it. Elo10 links to an Elo11 that is not written, which goes unnoticed because the
  // search does not get there.
  const int chain = MaxSearchDepth + 3;
  for (int i = 0; i < chain; ++i) {
    TProjectSpec spec;
    spec.marks = {{QStringLiteral("Elo %1").arg(i), i * 1000, i * 1000 + 500}};
    spec.notes = {{QStringLiteral("Seguinte"),
                   0,
                   100,
                   {MarkLink(QStringLiteral("Próximo"), QStringLiteral("Elo%1.mmrk").arg(i + 1))}}};
    WriteProject(folder.Path(QStringLiteral("Elo%1.mmrk").arg(i)), spec);
  }
  TMarkProject first(folder.Path("Elo0.mmrk"));
  first.SetiSave(false);
  first.MFread();
  const TLessonIndexPtr index = BuildLessonIndex(SearchTextsOf(first, folder.Path("Elo0.mmrk")));
  // The open project and the 8 nearest; the ninth is said to be too far, the rest never seen.
  EXPECT_EQ(index->Projects().size(), size_t(MaxSearchDepth + 1));
  EXPECT_EQ(index->Projects().back().FDepth, MaxSearchDepth);
  // One hit for each project read, from its mark "Elo n". The notes and links are named "Seguinte"
  // and "Próximo" so that they add none.
  EXPECT_EQ(index->Find(QStringLiteral("elo")).FTotal, MaxSearchDepth + 1);
  ASSERT_EQ(index->Notes().size(), 1u);
  EXPECT_EQ(index->Notes()[0].FWhy, TSearchSkip::ssTooFar);
  EXPECT_EQ(QFileInfo(index->Notes()[0].FPath).fileName(),
            QStringLiteral("Elo%1.mmrk").arg(MaxSearchDepth + 1));

  // A hub linking to 60 projects: 49 of them are read, the open one making 50.
  TProjectSpec hub;
  TNoteSpec links{QStringLiteral("Todos"), 0, 100};
  for (int i = 0; i < 60; ++i) {
    TProjectSpec spec;
    spec.marks = {{QStringLiteral("Raio %1").arg(i), 0, 500}};
    WriteProject(folder.Path(QStringLiteral("Raio%1.mmrk").arg(i)), spec);
    // The links are called "R0", "R1" and so on, not "Raio", so that the note in the hub does not
    // match the query below.
    links.links << MarkLink(QStringLiteral("R%1").arg(i), QStringLiteral("Raio%1.mmrk").arg(i));
  }
  hub.notes = {links};
  WriteProject(folder.Path("Centro.mmrk"), hub);
  TMarkProject center(folder.Path("Centro.mmrk"));
  center.SetiSave(false);
  center.MFread();
  const TLessonIndexPtr many = BuildLessonIndex(SearchTextsOf(center, folder.Path("Centro.mmrk")));
  EXPECT_EQ(many->Projects().size(), size_t(MaxSearchProjects));
  EXPECT_EQ(many->Find(QStringLiteral("raio")).FTotal, MaxSearchProjects - 1);
  // 60 links less the 49 projects read leave 11 notes, one for each project turned away.
  EXPECT_EQ(many->Notes().size(), size_t(60 - (MaxSearchProjects - 1)));
  for (const TSearchNote& note : many->Notes())
    EXPECT_EQ(note.FWhy, TSearchSkip::ssTooMany);
}

// Hostile texts straight in the model, as the open project holds them.
TEST(LessonSearch, SnippetsAreBoundedPlainTextOnOneLine) {
  TTestFolder folder;
  TMarkProject project(folder.Path("Hostil.mmrk"));
  // No file is read in this test: the marks are put in by InsertMark and the setters, so the
  // control characters reach the index as they are written here.
  project.SetiSave(false);
  const QString pad = QString(5000, u'a');
  // An escape sequence in front and 5000 letters on either side of the word, so the snippet has to
  // be cleaned and cut at both ends.
  const QString longName = QStringLiteral("\x1b[2K") + pad + QStringLiteral(" agulha ") + pad;
  project.InsertMark(longName);
  // InsertMark leaves the new mark current, so iMark() is the mark just added. The tab, the
  // carriage return and the control characters must come out as single blanks.
  project.iMark()->SetiText({QStringLiteral("linha\tum\r"), QStringLiteral("\x01\x7f linha dois")});
  project.InsertMark(QStringLiteral("Bidi"));
  project.iMark()->SetiText(
      {QStringLiteral("antes \u202e\u2066 exercício \u2069 depois \u0085 fim")});
  project.InsertMark(QStringLiteral("Longe"));
  project.iMark()->SetiText(
      {QString(1000, u'x') + QStringLiteral(" Exercício ") + QString(1000, u'y')});
  project.InsertMark(QStringLiteral("Apagada agulha"));
  project.DelMark(QStringLiteral("Apagada agulha"), true);
  project.InsertMark(QStringLiteral("Pares \U0001F600\U0001F600"));
  // The window around "alvo" would start and end inside a pair.
  project.iMark()->SetiText({QString(2, u'p') + QStringLiteral("\U0001F600") +
                             QString(SnippetLead - 1, u'r') + QStringLiteral("alvo") +
                             QString(SnippetChars - SnippetLead - 5, u'q') +
                             QStringLiteral("\U0001F600zz")});
  const TLessonIndexPtr index =
      BuildLessonIndex(SearchTextsOf(project, folder.Path("Hostil.mmrk")));

  // The line separator U+2028 is tested by itself because its category is neither Control nor
  // Format. Two blanks in a row would mean that removed characters left a gap.
  const auto plain = [](const QString& aText) {
    for (const QChar c : aText)
      if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
          c == u'\u2028')
        return false;
    return !aText.contains(QStringLiteral("  "));
  };
  const TSearchResults agulha = index->Find(QStringLiteral("agulha"));
  ASSERT_EQ(agulha.FHits.size(), 1u); // the deleted mark is not searched
  const TSearchHit& hit = agulha.FHits[0];
  EXPECT_EQ(hit.FName, longName); // whole, to play it by
  // The two extra characters are the "…" at each end, which come on top of SnippetChars.
  EXPECT_LE(hit.FSnippet.size(), SnippetChars + 2);
  EXPECT_TRUE(hit.FSnippet.startsWith(u'…') && hit.FSnippet.endsWith(u'…'));
  EXPECT_TRUE(plain(hit.FSnippet)) << hit.FSnippet.toStdString();
  EXPECT_EQ(Marked(hit), QStringList{"agulha"});

  // The two words stand on different lines of the mark's text, so the lines are searched as one.
  const TSearchHit lines = index->Find(QStringLiteral("um dois")).FHits.at(0);
  EXPECT_EQ(lines.FSnippet, QStringLiteral("linha um linha dois"));
  EXPECT_EQ(Marked(lines), (QStringList{"um", "dois"}));

  const TSearchResults exercicio = index->Find(QStringLiteral("exercicio"));
  // "Bidi" and "Longe" both match in their text and are given no start time; they are expected in
  // the order they were inserted.
  ASSERT_EQ(exercicio.FHits.size(), 2u);
  EXPECT_EQ(exercicio.FHits[0].FSnippet, QStringLiteral("antes exercício depois fim"));
  EXPECT_EQ(Marked(exercicio.FHits[0]), QStringList{"exercício"});
  const TSearchHit& far = exercicio.FHits[1];
  EXPECT_EQ(far.FSnippet.size(), SnippetChars + 2);
  // One place for the leading "…", then SnippetLead characters of text before the match.
  EXPECT_EQ(far.FSnippet.indexOf(QStringLiteral("Exercício")), 1 + SnippetLead);
  EXPECT_EQ(Marked(far), QStringList{"Exercício"});

  // A cut never halves a surrogate pair.
  const TSearchHit pairs = index->Find(QStringLiteral("alvo")).FHits.at(0);
  // "alvo" begins at SnippetLead + 3, after two p, a pair and SnippetLead - 1 r. A window starting
  // SnippetLead earlier begins at 3, the second half of the pair, and so moves on to the first r.
  // Its end, at SnippetChars + 3, falls between the halves of the second pair and moves back to
  // the last q.
  EXPECT_TRUE(pairs.FSnippet.startsWith(QStringLiteral("…r"))) << pairs.FSnippet.toStdString();
  EXPECT_TRUE(pairs.FSnippet.endsWith(QStringLiteral("q…")));
  // A high half must be followed by a low one, and a low half must follow a high one. A lone low
  // half in first place would escape this, but the snippet is known to start with "…".
  for (qsizetype i = 0; i < pairs.FSnippet.size(); ++i)
    EXPECT_EQ(pairs.FSnippet[i].isHighSurrogate(),
              i + 1 < pairs.FSnippet.size() && pairs.FSnippet[i + 1].isLowSurrogate());
}

TEST(LessonSearch, ManyHitsAreCountedAndTheFirstListed) {
  TTestFolder folder;
  TMarkProject project(folder.Path("Muitas.mmrk"));
  project.SetiSave(false);
  for (int i = 0; i < MaxSearchHits + 100; ++i) {
    // Inserted from the last in time to the first: listed by time all the same.
    project.InsertMark(QStringLiteral("Trecho %1").arg(i));
    // The first mark gets the latest time and the last one 1000. No two are equal, which lets the
    // order be checked strictly below.
    project.iMark()->SetiPointIni((MaxSearchHits + 100 - i) * 1000);
  }
  const TLessonIndexPtr index =
      BuildLessonIndex(SearchTextsOf(project, folder.Path("Muitas.mmrk")));
  const TSearchResults all = index->Find(QStringLiteral("trecho"));
  // The total goes on counting past the limit, while the list stops at MaxSearchHits.
  EXPECT_EQ(all.FTotal, MaxSearchHits + 100);
  ASSERT_EQ(all.FHits.size(), size_t(MaxSearchHits));
  for (size_t i = 1; i < all.FHits.size(); ++i)
    EXPECT_LT(all.FHits[i - 1].FStart, all.FHits[i].FStart);
  // The second argument limits the list but not the total. "5" may stand anywhere in the name, so
  // Trecho 5, 15, 25 and 50 are already more than three.
  const TSearchResults three = index->Find(QStringLiteral("trecho 5"), 3);
  EXPECT_EQ(three.FHits.size(), 3u);
  EXPECT_GT(three.FTotal, 3);
}

TEST(LessonSearch, TakingTheTextsLeavesTheCursorsWhereTheyStood) {
  TLessonFixture lesson;
  TMarkProject& project = *lesson.FProject;
  // Mark and group are set away from the first place, so that a cursor put back to the start
  // instead of to where it was would show.
  ASSERT_TRUE(project.GetMark(2));
  project.GetMarkGroup(1);
  project.SetiPointNote(nullptr); // nothing selected, the index where it was
  const int noteIndex = project.iPointNoteIndex();
  // The selected objects are kept as well as the indexes, because an index can be right while the
  // selection is not, as with the note here.
  TMark* const mark = project.iMark();
  TMarkGroup* const group = project.iMarkGroup();
  SearchTextsOf(project, lesson.FOpen);
  EXPECT_EQ(project.iMarkIndex(), 2);
  EXPECT_EQ(project.iMark(), mark);
  EXPECT_EQ(project.iMarkGroupIndex(), 1);
  EXPECT_EQ(project.iMarkGroup(), group);
  EXPECT_EQ(project.iPointNoteIndex(), noteIndex);
  EXPECT_EQ(project.iPointNote(), nullptr);
}

TEST(LessonSearch, TheIndexerBuildsOnItsOwnThreadOpenProjectFirst) {
  TLessonFixture lesson;
  // The texts are taken from the project on this thread before the indexer exists; the indexer is
  // given the texts and not the project.
  TLessonIndexer indexer(SearchTextsOf(*lesson.FProject, lesson.FOpen));
  QFuture<TLessonIndexPtr> future = indexer.iFuture();
  future.waitForFinished();
  // At least an index of the open project alone and a later one with linked projects; the lines
  // below read the first and the last.
  ASSERT_GE(future.resultCount(), 2);
  const TLessonIndexPtr first = future.resultAt(0);
  EXPECT_EQ(first->Projects().size(), 1u);
  EXPECT_FALSE(first->isComplete());
  // Two hits in "Aula" at first; the third, from "Anexo", is there once the linked projects have
  // been read.
  EXPECT_EQ(Rows(*first, first->Find(QStringLiteral("exercicio"))).size(), 2);
  const TLessonIndexPtr last = indexer.Latest();
  EXPECT_TRUE(last->isComplete());
  EXPECT_EQ(last->Projects().size(), 4u);
  EXPECT_EQ(last->Find(QStringLiteral("exercicio")).FTotal, 3);
  // Result i holds i + 1 projects: each index given out adds one project to the one before.
  for (int i = 1; i < future.resultCount(); ++i)
    EXPECT_EQ(future.resultAt(i)->Projects().size(), size_t(i + 1));
}

TEST(LessonSearch, AnIndexerDestroyedAtOnceStopsAndWaits) {
  TLessonFixture lesson;
  QFuture<TLessonIndexPtr> future;
  {
    TLessonIndexer indexer(SearchTextsOf(*lesson.FProject, lesson.FOpen));
    // The future is kept outside the block, so its state can be asked after the indexer is gone.
    future = indexer.iFuture();
  }
  EXPECT_TRUE(future.isFinished());
  // A build told to stop gives out no more, and none it gives says it is complete.
  int asked = 0;
  std::vector<TLessonIndexPtr> given;
  // The stop question answers no the first time and yes from the second on, so the build gets as
  // far as giving out one index.
  const TLessonIndexPtr last = BuildLessonIndex(
      SearchTextsOf(*lesson.FProject, lesson.FOpen),
      [&](const TLessonIndexPtr& aIndex) { given.push_back(aIndex); }, [&] { return ++asked > 1; });
  ASSERT_EQ(given.size(), 1u);
  EXPECT_FALSE(last->isComplete());
  // The same pointer, not just an equal index: a build that was stopped returns the last index it
  // gave out.
  EXPECT_EQ(last, given.back());
}

} // namespace

} // namespace od
