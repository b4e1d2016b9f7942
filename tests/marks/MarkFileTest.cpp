// Projects in their files: the schema written from an empty script, reading it back, the
// edge cases of names and headers, deleted items, and the write-back on destruction.

#include "Support.h"
#include "marks/MarkProject.h"
#include "script/TManager.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace od {

namespace {

const QStringList WorkedExample = {
    "<Section=Project@Aula 1>",
    "<Key=MediaFileName>",
    "S|Aula 1",
    "</Key>",
    "<Key=MediaFileExt>",
    "S|mp4",
    "</Key>",
    "<Key=MediaFilePath>",
    "S|C:\\Videos\\",
    "</Key>",
    "<Mult=Texto>",
    "Primeira aula do curso.",
    "</Mult>",
    "</Section>",
    "<Section=Mark@Minhas Marcas>",
    "<Header=Mark@Abertura>",
    "<Key=Track>",
    "I|0",
    "</Key>",
    "<Key=Nome>",
    "S|Abertura",
    "</Key>",
    "<Key=PointIni>",
    "I|0",
    "</Key>",
    "<Key=PointFim>",
    "I|15000",
    "</Key>",
    "<Key=TimeIni>",
    "S|00:00:00",
    "</Key>",
    "<Key=TimeFim>",
    "S|00:00:15",
    "</Key>",
    "<Key=Duration>",
    "S|00:00:15",
    "</Key>",
    "<Mult=Texto>",
    "Apresentação do curso.",
    "</Mult>",
    "</Header>",
    "<Header=Grupo@Resumo>",
    "<Key=Nome>",
    "S|Resumo",
    "</Key>",
    "<Key=Default>",
    "B|1",
    "</Key>",
    "<Mult=Texto>",
    "Abertura",
    "</Mult>",
    "</Header>",
    "</Section>",
    "<Section=PointNote@Dica>",
    "<Header=Info>",
    "<Key=Nome>",
    "S|Dica",
    "</Key>",
    "<Key=PointIni>",
    "I|5000",
    "</Key>",
    "<Key=PointFim>",
    "I|9000",
    "</Key>",
    "<Key=TimeIni>",
    "S|00:00:05",
    "</Key>",
    "<Key=TimeFim>",
    "S|00:00:09",
    "</Key>",
    "<Mult=Texto>",
    "Veja as imagens de apoio.",
    "</Mult>",
    "</Header>",
    "<Header=Link@Imagens>",
    "<Key=Nome>",
    "S|Imagens",
    "</Key>",
    "<Key=Link>",
    "S|C:\\Videos\\Imagens",
    "</Key>",
    "<Key=MarkName>",
    "S|",
    "</Key>",
    "<Key=Tipo>",
    "S|FOLDER",
    "</Key>",
    "<Key=AutoOpen>",
    "B|0",
    "</Key>",
    "</Header>",
    "</Section>",
};

// The folder is declared before the path because the path is initialised from it. GoogleTest
// builds a new fixture for each test, so no test sees the files of another.
struct MarkFile : ::testing::Test {
  TTestFolder folder;
  QString path = folder.Path(QStringLiteral("Aula 1.mmrk"));

  // A project file made of these lines (the notice and trailer are not needed to read it).
  void File(const QStringList& aLines) { WriteScriptLines(path, aLines); }

  std::unique_ptr<TMarkProject> Read() {
    auto project = std::make_unique<TMarkProject>(path);
    // Without this the returned project would write the file again when the test lets go of it,
    // and the check would change what it checks.
    project->SetiSave(false);
    project->MFread();
    return project;
  }

  // Reads the file, lets aChange act on the model, writes it and returns the file's lines.
  template <typename Change> QStringList Rewrite(Change aChange) {
    TMarkProject project(path);
    project.MFread();
    aChange(project);
    EXPECT_TRUE(project.MFWrite());
    // The file is already written at this point; saving is turned off so that destruction does not
    // write it a second time after its lines were read.
    project.SetiSave(false);
    return ScriptBody(path);
  }
};

TEST_F(MarkFile, WorkedExampleWrittenFromAnEmptyScriptAndReadBack) {
  {
    TMarkProject project(path);
    project.SetiMediaFileName("Aula 1");
    project.SetiMediaFileExt("mp4");
    project.SetiMediaFilePath("C:\\Videos\\");
    project.PutText({"Primeira aula do curso."});
    // InsertMark leaves the cursor on the new mark, so iMark() returns it on the next line. Groups
    // and notes work the same way below.
    project.InsertMark("Abertura");
    TMark* mark = project.iMark();
    mark->SetiPointFim(15000);
    mark->SetiTimeIni("00:00:00");
    mark->SetiTimeFim("00:00:15");
    mark->SetiDuration("00:00:15");
    mark->putText({"Apresentação do curso."});
    project.InsertMarkGroup("Resumo");
    project.iMarkGroup()->PutMarks({"Abertura"});
    project.SetMarkGroupDefault("Resumo");
    project.InsertPointNote("Dica");
    TPointNote* note = project.iPointNote();
    note->SetiPointIni(5000);
    note->SetiPointFim(9000);
    note->SetiTimeIni("00:00:05");
    note->SetiTimeFim("00:00:09");
    note->putText({"Veja as imagens de apoio."});
    // The link goes into the note named "Dica" and becomes the current link of that note, which is
    // why note->iLink() can be filled in right after.
    project.InsertPointNoteLink("Dica", "Imagens", nullptr);
    note->iLink()->SetiLink("C:\\Videos\\Imagens");
    note->iLink()->SetType("FOLDER");
    ASSERT_TRUE(project.MFWrite());
    EXPECT_TRUE(project.iHasContent());
  } // the write-back on destruction writes the same again
  // Compared only after the project is gone, so the check covers the write on destruction as well
  // as the one on request.
  EXPECT_EQ(ScriptBody(path), WorkedExample);

  auto project = Read();
  EXPECT_EQ(project->iSection(), "Project@Aula 1");
  EXPECT_EQ(project->iMediaFilePath(), "C:\\Videos\\");
  EXPECT_EQ(project->iText(), QStringList({"Primeira aula do curso."}));
  ASSERT_EQ(project->iCountMarks(), 1);
  project->GetMark(0);
  EXPECT_EQ(project->iMark()->iNome(), "Abertura");
  EXPECT_EQ(project->iMark()->iTrack(), 0);
  EXPECT_EQ(project->iMark()->iPointFim(), 15000);
  EXPECT_EQ(project->iMark()->iText(), QStringList({"Apresentação do curso."}));
  // Asking for the default group also makes it the current one: after reading, iMarkGroup() is
  // null until something selects a group.
  EXPECT_EQ(project->GetMarkGroupDefault(), "Resumo");
  EXPECT_EQ(project->iMarkGroup()->iMarks(), QStringList({"Abertura"}));
  ASSERT_EQ(project->iCountNotes(), 1);
  project->GetPointNote(0);
  EXPECT_EQ(project->iPointNote()->iName(), "Dica");
  EXPECT_EQ(project->iPNInis(), QStringList({"5000"}));
  EXPECT_EQ(project->iPNFins(), QStringList({"9000"}));
  ASSERT_EQ(project->iPointNote()->iLinkCount(), 1);
  // The text "FOLDER" given to SetType comes back from the file as the matching enumerator.
  EXPECT_EQ(project->iPointNote()->LinkAt(0)->iType(), pnltFolder);
  EXPECT_EQ(project->iPointNote()->LinkAt(0)->iNomeExibicao(), "Imagens");
  EXPECT_EQ(project->iMarcas(), QStringList({"Abertura"}));
}

TEST_F(MarkFile, CursorsAfterReading) {
  WriteScriptLines(path, WorkedExample);
  auto project = Read();
  // An index of 0 does not mean that a mark is selected: iMark() stays null until GetMark is
  // called, so callers cannot rely on the index alone. The links of a note differ, with the first
  // one already current after reading.
  EXPECT_EQ(project->iMarkIndex(), 0);
  EXPECT_EQ(project->iMark(), nullptr);
  EXPECT_EQ(project->iMarkGroup(), nullptr);
  EXPECT_EQ(project->iPointNote(), nullptr);
  project->GetPointNote(0);
  EXPECT_EQ(project->iPointNote()->iLinkIndex(), 0);
  EXPECT_NE(project->iPointNote()->iLink(), nullptr);
}

TEST_F(MarkFile, AMissingFileReadsAsAnEmptyProject) {
  auto project = Read();
  EXPECT_EQ(project->iMediaFileName(), "");
  EXPECT_EQ(project->iCountMarks(), 0);
  EXPECT_FALSE(project->iHasContent());
  EXPECT_EQ(project->iMarkFile()->GetSections(), QStringList({"Project@Aula 1"}));
  // The result is "" and not the fallback "x", because reading a missing file still creates the
  // project section with its keys, left empty.
  EXPECT_EQ(project->iMarkFile()->ReadStr("Project@Aula 1", "MediaFileExt", "x"), "");
}

TEST_F(MarkFile, NamesAndKindsOfHeaders) {
  // The name of a mark is the second part of its header, so "Mark@A@B" is "A", and a bare "Mark"
  // gives "Mark". The kind is matched by exact case, which leaves out "mark@X" and "pointnote@Y".
  // For a group the Nome key wins over the header. A note without an Info header takes the name of
  // its section, and one whose Info has no Nome is called "Info".
  File({"<Section=Mark@Minhas Marcas>",
        "<Header=Mark@A@B>",
        "<Key=PointIni>",
        "I|7",
        "</Key>",
        "</Header>",
        "<Header=Mark>",
        "</Header>",
        "<Header=mark@X>",
        "</Header>",
        "<Header=Grupo@Velho>",
        "<Key=Nome>",
        "S|Novo",
        "</Key>",
        "</Header>",
        "</Section>",
        "<Section=PointNote@Tip>",
        "</Section>",
        "<Section=PointNote@Sem nome>",
        "<Header=Info>",
        "<Key=PointIni>",
        "I|100",
        "</Key>",
        "</Header>",
        "<Header=Link@Nenhum>",
        "<Key=Nome>",
        "S|nOnE",
        "</Key>",
        "</Header>",
        "<Header=Link@Vazio>",
        "<Key=Link>",
        "S|x",
        "</Key>",
        "</Header>",
        "</Section>",
        "<Section=pointnote@Y>",
        "</Section>"});
  auto project = Read();
  project->GetMarcas();
  EXPECT_EQ(project->iMarcas(), QStringList({"A", "Mark"}));
  project->GetMark("A");
  EXPECT_EQ(project->iMark()->iPointIni(), 7);
  project->GetGroups();
  EXPECT_EQ(project->iGrupos(), QStringList({"Novo"}));
  project->GetPointNotes();
  EXPECT_EQ(project->iPointNotesList(), QStringList({"Tip", "Info"}));
  project->GetPointNote("Tip");
  EXPECT_EQ(project->iPointNote()->iPointFim(), 0);
  project->GetPointNote("Info");
  EXPECT_EQ(project->iPointNote()->iPointIni(), 100);
  // The name is compared with letter case ignored, as "nOnE" shows.
  ASSERT_EQ(project->iPointNote()->iLinkCount(), 1); // the "None" link is not read
  // A link without a Nome key gets an empty name; the "Vazio" of its header is not used instead.
  EXPECT_EQ(project->iPointNote()->LinkAt(0)->iNomeExibicao(), "");
  EXPECT_EQ(project->iPointNote()->LinkAt(0)->iLink(), "x");

  // Saved, items are written under the names they have now; the old headers stay.
  const QStringList saved = Rewrite([](TMarkProject&) {});
  for (const char* line :
       {"<Header=Mark@A@B>", "<Header=Mark@A>", "<Header=Grupo@Velho>", "<Header=Grupo@Novo>",
        "<Section=PointNote@Sem nome>", "<Section=PointNote@Info>", "<Header=Link@Vazio>"})
    EXPECT_TRUE(saved.contains(line)) << line;
  EXPECT_FALSE(saved.contains("<Header=Link@>")); // a link without a name is not written
}

TEST_F(MarkFile, RenamedNoteGetsANewSectionAndTheOldOneStays) {
  WriteScriptLines(path, WorkedExample);
  // Writing adds or updates what the model holds under its current names and takes out only what
  // was marked as deleted. A rename is no deletion, so the section "Dica" stays and reads back as
  // a second note.
  Rewrite([](TMarkProject& p) {
    p.GetPointNote("Dica");
    p.iPointNote()->RenameTO("Sugestão");
  });
  auto project = Read();
  project->GetPointNotes();
  EXPECT_EQ(project->iPointNotesList(), QStringList({"Dica", "Sugestão"}));
}

TEST_F(MarkFile, DeletedItemsLeaveTheFile) {
  File({"<Section=Mark@Minhas Marcas>",
        "<Header=Mark@A>",
        "</Header>",
        "<Header=Mark@B>",
        "</Header>",
        "<Header=Grupo@G>",
        "<Key=Nome>",
        "S|G",
        "</Key>",
        "<Mult=Texto>",
        "a",
        "B",
        "a",
        "</Mult>",
        "</Header>",
        "<Header=Grupo@H>",
        "<Key=Nome>",
        "S|H",
        "</Key>",
        "</Header>",
        "</Section>",
        "<Section=PointNote@N>",
        "<Header=Link@L>",
        "<Key=Nome>",
        "S|L",
        "</Key>",
        "</Header>",
        "<Header=Link@M>",
        "<Key=Nome>",
        "S|M",
        "</Key>",
        "</Header>",
        "</Section>",
        "<Section=PointNote@O>",
        "</Section>"});
  const QStringList saved = Rewrite([](TMarkProject& p) {
    // The flag true marks an item as deleted, and the next write takes it out of the file.
    // Deleting a mark also removes one entry from the groups, so "a", "B", "a" becomes "B", "a".
    p.DelMark("A", true);
    // The group is selected first because Delete acts on the current group, not on a name.
    p.GetMarkGroup("H");
    p.iMarkGroup()->Delete(true);
    p.DelPointNoteLink("N", "M", true);
    p.DelPointNote("O", true);
  });
  EXPECT_FALSE(saved.contains("<Header=Mark@A>"));
  EXPECT_TRUE(saved.contains("<Header=Mark@B>"));
  EXPECT_FALSE(saved.contains("<Header=Grupo@H>"));
  EXPECT_TRUE(saved.contains("<Header=Link@L>"));
  EXPECT_FALSE(saved.contains("<Header=Link@M>"));
  EXPECT_FALSE(saved.contains("<Section=PointNote@O>"));
  auto project = Read();
  project->GetMarkGroup("G");
  EXPECT_EQ(project->iMarkGroup()->iMarks(), QStringList({"B", "a"})); // the first entry went
}

// Every deleted mark takes one entry of its name, letters folded, from every group.
TEST_F(MarkFile, DeletedMarksLeaveEveryGroup) {
  // Builds the lines of one group header, with the mark names as its text block, one name to a
  // line.
  auto group = [](const char* aName, const QStringList& aMarks) {
    return QStringList{QStringLiteral("<Header=Grupo@") + aName + ">", "<Key=Nome>",
                       QStringLiteral("S|") + aName, "</Key>", "<Mult=Texto>"} +
           aMarks + QStringList{"</Mult>", "</Header>"};
  };
  File(QStringList{"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "</Header>",
                   "<Header=Mark@B>", "</Header>", "<Header=Mark@Ação>", "</Header>"} +
       group("G", {"a", "B", "a", "AÇÃO", "ação"}) + group("H", {"A", "ação"}) + group("I", {"B"}) +
       QStringList{"</Section>"});
  Rewrite([](TMarkProject& p) {
    p.DelMark("A", true);
    p.DelMark("Ação", true);
  });
  auto project = Read();
  const struct {
    const char* group;
    QStringList marks;
  } expected[] = {{"G", {"B", "a", "ação"}}, {"H", {}}, {"I", {"B"}}};
  for (const auto& e : expected) {
    ASSERT_TRUE(project->GetMarkGroup(e.group)) << e.group;
    EXPECT_EQ(project->iMarkGroup()->iMarks(), e.marks) << e.group;
  }
}

// The names of the marks read without the model are those the model reads, for files whose
// structure the reader has to follow.
TEST_F(MarkFile, MarkNamesAloneAreThoseTheModelReads) {
  // Repeated sections of the same name are read as one, so "Três" from the second one counts.
  // "Dois@Mais" is cut to "Dois", and "MARK@um" adds nothing. A mark header inside a text block is
  // just text, and one in the section of a note is no mark either.
  const struct {
    const char* name;
    QStringList lines;
    QStringList marks;
  } cases[] = {
      {"the worked example", WorkedExample, {"Abertura"}},
      {"groups, other kinds and repeats",
       {"<Section=Mark@Minhas Marcas>", "<Header=Mark@Um>", "</Header>", "<Header=Grupo@G>",
        "</Header>", "<Header=Marca@X>", "</Header>", "<Header=mark@Y>", "</Header>",
        "<Header=MARK@um>", "</Header>", "<Header=Mark@Dois@Mais>", "</Header>", "</Section>",
        "<Section=Mark@Minhas Marcas>", "<Header=Mark@Três>", "</Header>", "</Section>"},
       {"Um", "Dois", "Três"}},
      {"marks of another section",
       {"<Section=PointNote@N>", "<Header=Mark@N>", "</Header>", "</Section>"},
       {}},
      {"a text block that holds tag lines",
       {"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "<Mult=Texto>", "<Header=Mark@B>",
        "</Mult>", "</Header>", "</Section>"},
       {"A"}},
      {"an empty file", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    File(c.lines);
    QStringList names;
    EXPECT_EQ(ReadMarkNames(path, names), TFileCheck::fcOk);
    EXPECT_EQ(names, c.marks);
    auto project = Read();
    QStringList read;
    // GetMark returns false once the index is past the last mark, which ends the loop.
    for (int i = 0; project->GetMark(i); ++i)
      read << project->iMark()->iNome();
    EXPECT_EQ(read, c.marks);
  }
  // Filled beforehand to show that a failed read empties the list and does not leave old names in
  // it.
  QStringList names{"antes"};
  EXPECT_EQ(ReadMarkNames(folder.Path("Nada.mmrk"), names), TFileCheck::fcMissing);
  EXPECT_EQ(names, QStringList());
  ASSERT_TRUE(QDir(folder.FDir.path()).mkdir("Pasta.mmrk"));
  EXPECT_EQ(ReadMarkNames(folder.Path("Pasta.mmrk"), names), TFileCheck::fcNotRegular);
}

TEST_F(MarkFile, AllMarksDeletedLeavesEmptyGroups) {
  WriteScriptLines(path, WorkedExample);
  const QStringList saved = Rewrite([&](TMarkProject& p) { p.DelMark("Abertura", true); });
  EXPECT_FALSE(saved.contains("<Header=Mark@Abertura>"));
  const qsizetype group = saved.indexOf("<Header=Grupo@Resumo>");
  ASSERT_GE(group, 0);
  // The search starts at the group header, because the blocks of the project text come earlier in
  // the file. A closing tag on the very next line means that the group is empty.
  const qsizetype block = saved.indexOf("<Mult=Texto>", group);
  EXPECT_EQ(saved.value(block + 1), "</Mult>");
}

TEST_F(MarkFile, LinksDifferingInCaseShareOneHeader) {
  File({"<Section=PointNote@N>", "</Section>"});
  const QStringList saved = Rewrite([](TMarkProject& p) {
    p.InsertPointNoteLink("N", "Site", nullptr);
    p.iPointNote()->iLink()->SetiLink("primeiro");
    p.InsertPointNoteLink("N", "SITE", nullptr);
    p.iPointNote()->iLink()->SetiLink("segundo");
  });
  // The two counts are added because it does not matter which spelling the header keeps, only that
  // there is one. The first link fills it, and the values of the second are not written over them.
  EXPECT_EQ(saved.count("<Header=Link@Site>") + saved.count("<Header=Link@SITE>"), 1);
  EXPECT_TRUE(saved.contains("S|primeiro"));
  EXPECT_FALSE(saved.contains("S|segundo"));
}

TEST_F(MarkFile, WritingKeepsTheModelsTexts) {
  WriteScriptLines(path, WorkedExample);
  TMarkProject project(path);
  project.MFread();
  project.MFWrite();
  // Two writes in a row show that writing neither uses up the texts of the model nor adds to them.
  project.MFWrite();
  project.GetMark(0);
  EXPECT_EQ(project.iMark()->iText(), QStringList({"Apresentação do curso."}));
  project.GetMarkGroup(0);
  EXPECT_EQ(project.iMarkGroup()->iMarks(), QStringList({"Abertura"}));
}

TEST_F(MarkFile, ReadingAddsTheMissingSchema) {
  File({"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "</Header>", "</Section>"});
  // Nothing is changed in the model here, so the added section and keys come from reading and
  // writing alone.
  const QStringList saved = Rewrite([](TMarkProject&) {});
  for (const char* line : {"<Section=Project@Aula 1>", "<Key=MediaFileName>", "<Key=Track>",
                           "<Key=Duration>", "<Mult=Texto>"})
    EXPECT_TRUE(saved.contains(line)) << line;
}

TEST_F(MarkFile, FreeAndReadReloadsTheFile) {
  WriteScriptLines(path, WorkedExample);
  TMarkProject project(path);
  project.MFread();
  // MFFree lets go of the script. The model can still be changed after it, but MFWrite returns
  // false until MFread has loaded a script again.
  project.MFFree();
  const QByteArray before = ReadBytes(path);
  project.InsertMark("Nova");
  EXPECT_FALSE(project.MFWrite()); // no manager: nothing written
  EXPECT_EQ(ReadBytes(path), before);
  project.MFread();
  // The count is one and not two: MFread builds the model anew from the file, so "Nova", inserted
  // in between, is gone.
  EXPECT_EQ(project.iCountMarks(), 1);
  EXPECT_NE(project.iMarkFile(), nullptr);
}

TEST_F(MarkFile, CloseKeepsTheWholeModelAndNeverWritesTheFile) {
  WriteScriptLines(path, WorkedExample);
  const QByteArray before = ReadBytes(path);
  {
    TMarkProject project(path);
    project.MFread();
    // MFClose hands the script over to the caller, who then owns it. Its saving on release is
    // already off, so dropping it below does not touch the file, and the project, left without a
    // script, has nothing to write on destruction.
    std::unique_ptr<TManager> script = project.MFClose();
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->iSaveOnFree());
    EXPECT_EQ(project.iMarkFile(), nullptr);
    script.reset();
    // The texts are the model's own: nothing of them went with the script.
    EXPECT_EQ(project.iText(), QStringList({"Primeira aula do curso."}));
    project.GetMark(0);
    EXPECT_EQ(project.iMark()->iText(), QStringList({"Apresentação do curso."}));
    EXPECT_EQ(project.iMark()->iDuration(), "00:00:15");
    EXPECT_EQ(project.GetMarkGroupDefault(), "Resumo");
    project.GetPointNote(0);
    EXPECT_EQ(project.iPointNote()->iName(), "Dica");
    EXPECT_EQ(project.iPointNote()->iText(), QStringList({"Veja as imagens de apoio."}));
    EXPECT_EQ(project.iPointNote()->LinkAt(0)->iLink(), "C:\\Videos\\Imagens");
    // A change made after it is not written back either.
    project.InsertMark("Nova");
  }
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(MarkFile, WriteBackOnDestruction) {
  WriteScriptLines(path, WorkedExample);
  {
    TMarkProject project(path);
    project.MFread();
    // No MFWrite follows: leaving the block is what saves the new mark, as saving on destruction
    // is on unless SetiSave turns it off.
    project.InsertMark("Nova");
  }
  EXPECT_TRUE(ScriptBody(path).contains("<Header=Mark@Nova>"));

  const QByteArray before = ReadBytes(path);
  {
    TMarkProject project(path);
    project.MFread();
    project.InsertMark("Outra");
    project.SetiSave(false);
  }
  EXPECT_EQ(ReadBytes(path), before);

  {
    TMarkProject project(path);
    project.MFread();
    // With the file gone, destruction must neither create it again nor report an error.
    QFile::remove(path); // the owner deleted its working copy
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(folder.Path("errors.log")));
}

TEST_F(MarkFile, AFailedWriteBackIsLoggedAndGoesNoFurther) {
  WriteScriptLines(path, WorkedExample);
  {
    TMarkProject project(path);
    project.MFread();
    ASSERT_TRUE(QFile::remove(path));
    // Unlike the deleted file above, something still exists at this path, so the write is
    // attempted and fails. A destructor has no result to return, and the log entry is how the
    // failure becomes known.
    ASSERT_TRUE(QDir().mkdir(path)); // something that cannot be written over
  }
  QStringList log;
  ASSERT_TRUE(ReadTextLines(folder.Path("errors.log"), log));
  EXPECT_TRUE(log.contains("MarkProject - Destroy - erro ao Escrever"))
      << log.join('\n').toStdString();
}

} // namespace

namespace {

TEST_F(MarkFile, UndeletingBeforeTheNextWriteKeepsTheItem) {
  WriteScriptLines(path, WorkedExample);
  TMarkProject project(path);
  project.MFread();
  project.DelMark("Abertura", true);
  project.DelPointNote("Dica", true);
  // This write removes both items from the file, yet the model keeps them with their deleted flag
  // set. Clearing the flag with false is enough for the second write to put them back.
  ASSERT_TRUE(project.MFWrite());
  project.DelMark("Abertura", false);
  project.DelPointNote("Dica", false);
  ASSERT_TRUE(project.MFWrite());
  project.SetiSave(false);
  const QStringList saved = ScriptBody(path);
  EXPECT_TRUE(saved.contains("<Header=Mark@Abertura>"));
  EXPECT_TRUE(saved.contains("<Section=PointNote@Dica>"));
}

TEST_F(MarkFile, ValuesOfTheWrongTypeReadAsDefaults) {
  // Text that is no number reads as 0 where a number is wanted, while "120" stored as text is
  // still converted. In the other direction the number 5 reads as the text "5".
  File({"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "<Key=PointIni>", "S|abc", "</Key>",
        "<Key=PointFim>", "S|120", "</Key>", "<Key=TimeIni>", "I|5", "</Key>", "</Header>",
        "</Section>"});
  auto project = Read();
  project->GetMark("A");
  EXPECT_EQ(project->iMark()->iPointIni(), 0);
  EXPECT_EQ(project->iMark()->iPointFim(), 120);
  EXPECT_EQ(project->iMark()->iTimeIni(), "5");
}

// A model the file cannot hold is not saved at all, on request or on destruction: the file
// never reads back as something else.
TEST_F(MarkFile, AModelTheFileCannotHoldIsNotWritten) {
  // Each change puts into a name, a value or a text something the file uses for its own structure:
  // '<' opens a tag, '|' follows the type letter, "</Mult>" closes a text block and '=' stands
  // before the name in a tag. Written as they are, such texts could not be told from the structure
  // when read back.
  const std::function<void(TMarkProject&)> changes[] = {
      [](TMarkProject& p) { p.InsertMark("Mark@x<Key"); },
      [](TMarkProject& p) {
        p.GetPointNote("Dica");
        p.iPointNote()->LinkCreate("Busca");
        p.iPointNote()->iLink()->SetiLink("https://example.org/?q=a|b");
      },
      [](TMarkProject& p) {
        p.GetMark("Abertura");
        p.iMark()->putText({"antes", "</Mult>", "depois"});
      },
      [](TMarkProject& p) { p.InsertMarkGroup("a=b"); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    // Written anew for each change, so that all of them start from the same valid file.
    WriteScriptLines(path, WorkedExample);
    const QByteArray before = ReadBytes(path);
    {
      TMarkProject project(path);
      project.MFread();
      changes[i](project);
      EXPECT_FALSE(project.MFWrite());
      // The reason can be read from the script: its status carries stInvalid after the refused
      // write.
      EXPECT_TRUE(project.iMarkFile()->Status().Has(stInvalid));
      EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_EQ(ReadBytes(path), before); // nor on destruction
    QStringList log;
    ASSERT_TRUE(ReadTextLines(folder.Path("errors.log"), log));
    // Destruction tries the write again, is refused in the same way and leaves this entry.
    EXPECT_TRUE(log.contains("MarkProject - Destroy - erro ao Escrever"));
    // Removed so that the entry of this round cannot satisfy the check of the next.
    QFile::remove(folder.Path("errors.log"));
  }
}

} // namespace

} // namespace od
