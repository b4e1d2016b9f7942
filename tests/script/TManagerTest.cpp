// The manager over real files in a temporary folder.

#include "script/TManager.h"

#include "ScriptTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

const QString S = QStringLiteral("S");
const QString H = QStringLiteral("H");

class Manager : public testing::Test {
protected:
  QString Path(const char* aName = "p.mmrk") { return FDir.filePath(QString::fromUtf8(aName)); }
  void Write(const QStringList& aLines, const char* aName = "p.mmrk") {
    WriteBytes(Path(aName), CrLf(aLines));
  }
  QTemporaryDir FDir;
};

TEST_F(Manager, ReadOfAMissingKeyCreatesItWithTheDefault) {
  {
    TManager manager(Path());
    EXPECT_TRUE(manager.Status().Has(stNoSections));
    EXPECT_FALSE(manager.Status().Has(stFileLoaded));
    EXPECT_EQ(
        manager.ReadStr(QStringLiteral("Project"), QStringLiteral("Nome"), QStringLiteral("Aula")),
        QStringLiteral("Aula"));
    EXPECT_EQ(manager.ReadInt(QStringLiteral("Project"), QStringLiteral("Track"), 3, H), 3);
    EXPECT_FALSE(manager.Status().Has(stNoKeys));
    // The trailer line stays at the end of the image, after the first section.
    EXPECT_EQ(manager.Lines().Strings(manager.Lines().Count() - 1), TrailerLine);
  }
  EXPECT_EQ(SavedLines(Path()),
            Framed(L({"<Section=Project>", "<Key=Nome>", "S|Aula", "</Key>", "<Header=H>",
                      "<Key=Track>", "I|3", "</Key>", "</Header>", "</Section>"})));
}

TEST_F(Manager, ReadsKeepStoredValuesAndWritesReplaceThem) {
  Write(L({"<Section=S>", "<Key=Name>", "S|stored", "</Key>", "<Key=Count>", "S|12", "</Key>",
           "<Key=On>", "B|1", "</Key>", "<Key=Ratio>", "R|0.25", "</Key>", "</Section>"}));
  {
    TManager manager(Path());
    EXPECT_EQ(manager.ReadStr(S, QStringLiteral("NAME"), QStringLiteral("other")),
              QStringLiteral("stored"));
    EXPECT_TRUE(manager.ReadBool(S, QStringLiteral("On"), false));
    EXPECT_EQ(manager.ReadReal(S, QStringLiteral("Ratio"), 0), 0.25);
    // Another type converts through the value's text; what does not convert gives the default.
    EXPECT_EQ(manager.ReadInt(S, QStringLiteral("Count"), 0), 12);
    EXPECT_EQ(manager.ReadInt(S, QStringLiteral("Name"), -1), -1);
    EXPECT_EQ(manager.ReadStr(S, QStringLiteral("On"), QString()), QStringLiteral("1"));

    EXPECT_TRUE(manager.WriteStr(S, QStringLiteral("Name"), QStringLiteral("new")));
    EXPECT_EQ(manager.ReadStr(S, QStringLiteral("Name"), QString()), QStringLiteral("new"));
    // A text key stays a text key.
    EXPECT_TRUE(manager.WriteInt(S, QStringLiteral("Count"), 40));
    // A value that does not convert to the key's type leaves it unchanged and fails.
    EXPECT_FALSE(manager.WriteStr(S, QStringLiteral("Ratio"), QStringLiteral("half")));
    EXPECT_FALSE(manager.WriteBool(S, QStringLiteral("On"), false));
    EXPECT_TRUE(manager.WriteBool(S, QStringLiteral("Fresh"), true));
    EXPECT_TRUE(manager.WriteInt(S, QStringLiteral("Fresh2"), 0));
  }
  EXPECT_EQ(SavedLines(Path()),
            Framed(L({"<Section=S>", "<Key=Name>",   "S|new",    "</Key>",      "<Key=Count>",
                      "S|40",        "</Key>",       "<Key=On>", "B|0",         "</Key>",
                      "<Key=Ratio>", "R|0.25",       "</Key>",   "<Key=Fresh>", "B|1",
                      "</Key>",      "<Key=Fresh2>", "I|0",      "</Key>",      "</Section>"})));
}

TEST_F(Manager, HeaderNoneIsTheSectionOnlyInExactCase) {
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("section"), ipEnd, NoneText);
  manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("header"), ipEnd, QStringLiteral("none"));
  EXPECT_EQ(manager.GetHeaders(S), L({"none"}));
  EXPECT_EQ(manager.ReadStr(S, QStringLiteral("K"), QString()), QStringLiteral("section"));
  // GetHeaders alone compares the section name exactly.
  EXPECT_EQ(manager.GetHeaders(QStringLiteral("s")), QStringList());
  EXPECT_EQ(manager.ReadStr(QStringLiteral("s"), QStringLiteral("k"), QString()),
            QStringLiteral("section"));
  EXPECT_EQ(manager.GetSections(), L({"S"}));
}

TEST_F(Manager, MultsAndComments) {
  Write(L({"<Section=S>", "<Mult=Texto>", "s1", "s2", "</Mult>", "<Header=H>", "<Mult=Texto>", "h1",
           "</Mult>", "<Comment=Old>", "c", "</Comment>", "</Header>", "</Section>"}));
  TManager manager(Path());
  QStringList content = L({"mine"});
  // At header level the block's lines follow the caller's; at section level they replace them.
  EXPECT_TRUE(manager.ReadMult(content, QStringLiteral("TEXTO"), S, H));
  EXPECT_EQ(content, L({"mine", "h1"}));
  EXPECT_TRUE(manager.ReadMult(content, QStringLiteral("Texto"), S));
  EXPECT_EQ(content, L({"s1", "s2"}));
  // A missing block is created with the caller's lines, which do not change.
  content = L({"default"});
  EXPECT_TRUE(manager.ReadMult(content, QStringLiteral("New"), S, H));
  EXPECT_EQ(content, L({"default"}));
  EXPECT_TRUE(manager.WriteMult(L({"w1", "w2\nw3"}), QStringLiteral("Texto"), S, H));
  content.clear();
  manager.ReadMult(content, QStringLiteral("Texto"), S, H);
  EXPECT_EQ(content, L({"w1", "w2", "w3"}));

  EXPECT_TRUE(manager.AddInMult(L({"first"}), QStringLiteral("Texto"), S, H, msSpecific));
  EXPECT_TRUE(manager.AddInMult(L({"last"}), QStringLiteral("Texto"), S, H, msEnd));
  content.clear();
  manager.ReadMult(content, QStringLiteral("Texto"), S, H);
  EXPECT_EQ(content, L({"first", "w1", "w2", "w3", "last"}));
  // A missing block, header or section: nothing is created.
  const QStringList sectionsBefore = manager.GetSections();
  EXPECT_FALSE(manager.AddInMult(L({"x"}), QStringLiteral("Nope"), S, H, msEnd));
  EXPECT_FALSE(manager.AddInMult(L({"x"}), QStringLiteral("Texto"), S, QStringLiteral("X"), msEnd));
  EXPECT_FALSE(
      manager.AddInMult(L({"x"}), QStringLiteral("Texto"), QStringLiteral("T"), NoneText, msEnd));
  EXPECT_EQ(manager.GetSections(), sectionsBefore);
  EXPECT_EQ(manager.GetHeaders(S), L({"H"}));

  // The element's comment is read whatever its name; an existing one is never replaced.
  content = L({"ignored"});
  EXPECT_TRUE(manager.ReadComment(content, QStringLiteral("Other"), S, H));
  EXPECT_EQ(content, L({"c"}));
  EXPECT_TRUE(manager.WriteComment(L({"new"}), QStringLiteral("Other"), S, H));
  content.clear();
  manager.ReadComment(content, QString(), S, H);
  EXPECT_EQ(content, L({"c"}));
  content = L({"made"});
  EXPECT_TRUE(manager.ReadComment(content, QStringLiteral("Fresh"), S));
  EXPECT_EQ(content, L({"made"}));
  manager.Save();
  EXPECT_EQ(SavedLines(Path()), Framed(L({"<Section=S>",
                                          "<Comment=Fresh>",
                                          "made",
                                          "</Comment>",
                                          "<Mult=Texto>",
                                          "s1",
                                          "s2",
                                          "</Mult>",
                                          "<Header=H>",
                                          "<Comment=Old>",
                                          "c",
                                          "</Comment>",
                                          "<Mult=Texto>",
                                          "first",
                                          "w1",
                                          "w2",
                                          "w3",
                                          "last",
                                          "</Mult>",
                                          "<Mult=New>",
                                          "default",
                                          "</Mult>",
                                          "</Header>",
                                          "</Section>"})));
}

TEST_F(Manager, RemovingHeadersAndSections) {
  Write(L({"<Section=S>", "<Header=A>", "<Key=K>", "S|a", "</Key>", "</Header>", "<Header=B>",
           "</Header>", "</Section>", "<Section=PointNote@Gone>", "<Header=Info>", "</Header>",
           "</Section>", "<Section=T>", "</Section>"}));
  TManager manager(Path());
  EXPECT_TRUE(manager.RemoveHeader(S, QStringLiteral("a")));
  EXPECT_TRUE(manager.RemoveHeader(QStringLiteral("Missing"), QStringLiteral("A")));
  EXPECT_TRUE(manager.RemoveHeader(S, QStringLiteral("Missing")));
  EXPECT_EQ(manager.GetHeaders(S), L({"A", "B"}));
  EXPECT_TRUE(manager.RemoveSection(QStringLiteral("pointnote@gone")));
  EXPECT_FALSE(manager.RemoveSection(QStringLiteral("PointNote@Gone")));
  EXPECT_EQ(manager.GetSections(), L({"S", "T"}));
  // A new section still goes after the last one; no line of the removed one is left.
  manager.WriteStr(QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("u"));
  EXPECT_EQ(manager.Lines().ToStringList().filter(QStringLiteral("Gone")), QStringList());
  manager.Save();
  EXPECT_EQ(SavedLines(Path()),
            Framed(L({"<Section=S>", "<Header=B>", "</Header>", "</Section>", "<Section=T>",
                      "</Section>", "<Section=U>", "<Key=K>", "S|u", "</Key>", "</Section>"})));
  // Writing under a removed header's name takes it back.
  manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("again"), ipEnd, QStringLiteral("A"));
  manager.Save();
  EXPECT_EQ(SavedLines(Path()).mid(12, 9),
            L({"<Section=S>", "<Header=A>", "<Key=K>", "S|again", "</Key>", "</Header>",
               "<Header=B>", "</Header>", "</Section>"}));
}

TEST_F(Manager, SavingRules) {
  // An empty document writes nothing: an existing file stays as it was.
  WriteBytes(Path(), "not a script");
  {
    TManager manager(Path(), false);
    manager.Save();
    EXPECT_TRUE(manager.Status().Has(stFileSaveFail));
    manager.Clear();
    manager.Save();
    EXPECT_TRUE(manager.Status().Has(stFileSaveFail));
  }
  EXPECT_EQ(ReadBytes(Path()), QByteArray("not a script"));
  {
    TManager manager(Path()); // loads a document without sections
  }
  EXPECT_EQ(ReadBytes(Path()), QByteArray("not a script"));
  { TManager manager(Path("missing.mmrk")); }
  EXPECT_FALSE(QFileInfo::exists(Path("missing.mmrk")));

  // Destroying rewrites the file, normalised, even without changes.
  Write(L({"<Section=S>", "<Key=K>", "S|v"}));
  { TManager manager(Path()); }
  EXPECT_EQ(SavedLines(Path()),
            Framed(L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "</Section>"})));

  // A save that cannot write records the failure and leaves the old file whole.
  const QByteArray before = ReadBytes(Path());
  {
    TManager manager(Path());
    manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("changed"));
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    manager.Save();
    const bool failed = manager.Status().Has(stFileSaveFail);
    QFile::setPermissions(FDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (failed) { // root may write anyway
      EXPECT_EQ(ReadBytes(Path()), before);
    }
    manager.SetiSaveOnFree(false);
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), L({"p.mmrk"}));
}

TEST_F(Manager, LoadSelfAndAnotherFile) {
  Write(L({"<Section=S>", "<Key=K>", "S|one", "</Key>", "</Section>"}));
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  manager.Load(QStringLiteral("Self"));
  EXPECT_EQ(manager.GetSections(), L({"S"}));
  EXPECT_EQ(manager.MySections()->Section(0)->Elements()->KeyMax(), 1);
  EXPECT_EQ(manager.Script().size(), 0); // the document holds the text, no copy of it

  // Clear keeps the file name and empties the document.
  manager.Clear();
  EXPECT_TRUE(manager.Status().Has(stCleaned));
  EXPECT_TRUE(manager.Status().Has(stNoKeys));
  EXPECT_EQ(manager.GetSections(), QStringList());
  EXPECT_EQ(manager.Lines().Count(), 0);
  EXPECT_EQ(manager.FileName(), Path());
  manager.Load(QStringLiteral("Self"));

  // Loading another file saves the current one first.
  manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("two"));
  manager.Load(Path("other.mmrk"));
  EXPECT_EQ(manager.FileName(), Path("other.mmrk"));
  EXPECT_EQ(manager.GetSections(), QStringList());
  EXPECT_TRUE(SavedLines(Path()).contains(QStringLiteral("S|two")));

  // A file that exists but cannot be read is a status, and is never saved over.
  const QString folder = Path("folder.mmrk");
  QDir().mkpath(folder);
  manager.Load(folder);
  EXPECT_TRUE(manager.Status().Has(stFileLoadFail));
  manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("v"));
  manager.Save();
  EXPECT_TRUE(manager.Status().Has(stFileSaveFail));
}

TEST_F(Manager, ProgressReportsAndReentry) {
  Write(L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "</Section>"}));
  TManager manager(Path(), false);
  manager.SetiSaveOnFree(false);
  QStringList reports;
  QString reentered;
  manager.SetOnProgress([&](int aProgress, int aMax, const QString& aID) {
    reports.append(QStringLiteral("%1/%2 %3").arg(aProgress).arg(aMax).arg(aID));
    // A call made while the manager works does nothing.
    reentered = manager.ReadStr(S, QStringLiteral("K"), QStringLiteral("busy"));
  });
  manager.Load(Path());
  EXPECT_EQ(reentered, QStringLiteral("busy"));
  EXPECT_EQ(reports.first(), QStringLiteral("0/4 INI"));
  EXPECT_TRUE(reports.contains(QStringLiteral("4/4 -> 4")));
  EXPECT_EQ(reports.last(), QStringLiteral("5/100 Wait, Please!"));
  reports.clear();
  manager.Save();
  EXPECT_EQ(reports.first(), QStringLiteral("0/0 Seção --> S"));
  EXPECT_EQ(manager.ReadStr(S, QStringLiteral("K"), QString()), QStringLiteral("v"));
}

// Another thread may stop a load (an opening abandoned while its project is read): the flag is
// looked at before the first line and then every kStopCheckLines, and a load that sees it set
// stops there. The flag is set here from the progress handler, which runs as the lines are read.
TEST_F(Manager, ALoadStopsWhereItSeesItsStopFlagSet) {
  constexpr int kSections = 4000; // 5 lines each: a few looks at the flag
  QStringList lines;
  for (int i = 0; i < kSections; ++i)
    lines << QStringLiteral("<Section=S%1>").arg(i) << QStringLiteral("<Key=K>")
          << QStringLiteral("S|v") << QStringLiteral("</Key>") << QStringLiteral("</Section>");
  Write(lines);
  struct TCase {
    const char* FName;
    int FStopAt;     // the line read when the flag is set; -1: set before the load
    int FReadAtMost; // lines: up to the next look (a line or an element, of two lines at most)
  };
  const TCase cases[] = {
      {"set before", -1, 0},
      {"set halfway", 5 * kSections / 2, 5 * kSections / 2 + 2 * TManager::kStopCheckLines},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    std::atomic_bool stop(c.FStopAt < 0);
    TManager manager(Path(), false);
    manager.SetiSaveOnFree(false);
    // The lines as they go into the document (the reports before count the file's lines).
    manager.SetOnProgress([&](int aLine, int, const QString& aID) {
      if (aLine == c.FStopAt && aID.startsWith(QStringLiteral("->"))) stop = true;
    });
    manager.SetStopFlag(&stop);
    manager.Load(Path());
    EXPECT_TRUE(manager.isStopped());
    // Each section read is one of the file's, in order; what came after the stop is not there.
    const int read = int(manager.GetSections().size());
    EXPECT_LE(read * 5, c.FReadAtMost);
    if (c.FStopAt > 0) {
      EXPECT_GE(read * 5, c.FStopAt - 5);
    }
    // A stop is no sign of a file cut short.
    EXPECT_FALSE(manager.ReadStop().isShort());
  }
  // Without the flag set, the same file is read whole, and says it was not stopped.
  std::atomic_bool never(false);
  TManager whole(Path(), false);
  whole.SetiSaveOnFree(false);
  whole.SetStopFlag(&never);
  whole.Load(Path());
  EXPECT_FALSE(whole.isStopped());
  EXPECT_EQ(whole.GetSections().size(), kSections);
  // Nothing was written back: the file is as it was.
  EXPECT_EQ(SavedLines(Path()), lines);
}

TEST_F(Manager, EncipheredBlocks) {
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  const QStringList secret = L({"senha secreta", "", "linha 3"});
  EXPECT_TRUE(manager.WriteMult(secret, QStringLiteral("M"), S, NoneText, ipEnd, true,
                                QStringLiteral("extra")));
  QStringList stored;
  manager.ReadMult(stored, QStringLiteral("M"), S);
  EXPECT_NE(stored, secret);
  QStringList plain;
  EXPECT_TRUE(manager.ReadMult(plain, QStringLiteral("M"), S, NoneText, ipEnd, true,
                               QStringLiteral("extra")));
  EXPECT_EQ(plain, secret);
  // Lines that are no cipher text: False, and the caller's list stays.
  manager.WriteMult(L({"zz"}), QStringLiteral("Bad"), S);
  plain = L({"kept"});
  EXPECT_FALSE(manager.ReadMult(plain, QStringLiteral("Bad"), S, NoneText, ipEnd, true));
  EXPECT_EQ(plain, L({"kept"}));
}

TEST_F(Manager, LineBreaksInNamesAndValuesForgeNoTags) {
  {
    TManager manager(Path());
    manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("a\n<Section=Evil>"));
  }
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  EXPECT_EQ(manager.GetSections(), L({"Quenlar.Advertise", "S"}));
  EXPECT_EQ(manager.ReadStr(S, QStringLiteral("K"), QString()), QStringLiteral("a <Section=Evil>"));
}

// What the format cannot read back as written is refused: nothing changes, False, stInvalid.
TEST_F(Manager, WritesThatCannotReadBackAreRefused) {
  struct Case {
    const char* what;
    std::function<bool(TManager&)> write;
    TStatus flag;
  };
  const Case refused[] = {
      {"a bar in a text value",
       [](TManager& m) {
         return m.WriteStr(S, QStringLiteral("K"), QStringLiteral("https://example.org/?q=a|b"));
       },
       stKeyUpdateFail},
      {"a tag in a header name",
       [](TManager& m) {
         return m.WriteStr(S, QStringLiteral("K"), QStringLiteral("v"), ipEnd,
                           QStringLiteral("Mark@x<Key"));
       },
       stKeyUpdateFail},
      {"an equals sign in a header name",
       [](TManager& m) {
         return m.WriteInt(S, QStringLiteral("K"), 1, ipEnd, QStringLiteral("Mark@a=b"));
       },
       stKeyUpdateFail},
      {"an equals sign in a key name",
       [](TManager& m) { return m.WriteBool(S, QStringLiteral("a=b"), true); }, stKeyUpdateFail},
      {"a tag in a section name",
       [](TManager& m) {
         return m.WriteStr(QStringLiteral("S<Header"), QStringLiteral("K"), QStringLiteral("v"));
       },
       stKeyUpdateFail},
      {"a closing line inside a block",
       [](TManager& m) {
         return m.WriteMult(L({"um", "</Mult>", "<Key=Forjada>", "S|x"}), QStringLiteral("T"), S,
                            H);
       },
       stMultUpdateFail},
      {"a tag in a block name",
       [](TManager& m) { return m.WriteMult(L({"um"}), QStringLiteral("T<Point"), S, H); },
       stMultUpdateFail},
      {"a closing line added to a block",
       [](TManager& m) {
         return m.AddInMult(L({"x</Mult"}), QStringLiteral("Texto"), S, H, msEnd);
       },
       stMultUpdateFail},
      {"a closing line inside a comment",
       [](TManager& m) {
         return m.WriteComment(L({"</Comment>"}), QStringLiteral("C"), S, QStringLiteral("Novo"));
       },
       stCommentFail},
  };
  const QStringList start = L(
      {"<Section=S>", "<Header=H>", "<Mult=Texto>", "linha", "</Mult>", "</Header>", "</Section>"});
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Write(start);
    {
      TManager manager(Path());
      EXPECT_FALSE(c.write(manager));
      EXPECT_TRUE(manager.Status().Has(stInvalid));
      EXPECT_TRUE(manager.Status().Has(c.flag)) << StatusNames(manager.Status()).toStdString();
    }
    // Saved on destruction: the document is the one that was read.
    EXPECT_EQ(SavedLines(Path()), Framed(start));
  }

  // What the format holds reads back as written, however it looks.
  const QString value = QStringLiteral("https://example.org/?q=a&b=<Key=x> </Mult>");
  const QStringList block = L({"<Section=Evil>", "  </Header>  ", "a=b|c", ""});
  {
    TManager manager(Path("ok.mmrk"));
    EXPECT_TRUE(manager.WriteStr(S, QStringLiteral("K"), value, ipEnd, QStringLiteral("Mark@a b")));
    EXPECT_TRUE(manager.WriteMult(block, QStringLiteral("T"), S, H));
    EXPECT_FALSE(manager.Status().Has(stInvalid));
  }
  TManager manager(Path("ok.mmrk"));
  manager.SetiSaveOnFree(false);
  EXPECT_EQ(manager.ReadStr(S, QStringLiteral("K"), QString(), QStringLiteral("Mark@a b")), value);
  QStringList read;
  manager.ReadMult(read, QStringLiteral("T"), S, H);
  EXPECT_EQ(read, block);
}

// A file over the size limit, or one that is no regular file, is never read, and never saved over.
TEST_F(Manager, FilesOverTheLimitOrNotRegularAreNotRead) {
  Write(L({"<Section=S>", "<Key=K>", "S|v", "</Key>", "</Section>"}));
  {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(MaxProjectFileSize + 1));
  }
  const QString fifo = Path("fila.mmrk");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {Path(), fifo}) {
    SCOPED_TRACE(path.toStdString());
    TManager manager(path); // never waits on the pipe
    EXPECT_TRUE(manager.Status().Has(stFileLoadFail));
    EXPECT_EQ(manager.GetSections(), QStringList());
    manager.WriteStr(S, QStringLiteral("K"), QStringLiteral("novo"));
    manager.Save();
    EXPECT_TRUE(manager.Status().Has(stFileSaveFail));
  }
  EXPECT_EQ(QFileInfo(Path()).size(), MaxProjectFileSize + 1);
}

// The headers of one section found without loading a document are those a loaded document
// gives, for files whose structure the reader has to follow: repeated and differently spelled
// names, headers and keys outside any section, blocks that hide tag lines, marker lines.
TEST_F(Manager, HeadersFromTheLinesAreThoseOfTheLoadedDocument) {
  const QString marks = QStringLiteral("Mark@Minhas Marcas");
  const struct {
    const char* name;
    QStringList lines;
    QStringList headers;
  } cases[] = {
      {"plain",
       L({"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "</Header>", "<Header=Grupo@G>",
          "</Header>", "</Section>"}),
       L({"Mark@A", "Grupo@G"})},
      {"a repeated section and header keep the first spelling",
       L({"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "</Header>", "</Section>",
          "<Section=Outra>", "<Header=Mark@X>", "</Header>", "</Section>",
          "<Section=MARK@minhas marcas>", "<Header=mark@a>", "</Header>", "<Header=Mark@B>",
          "</Header>", "</Section>"}),
       L({"Mark@A", "Mark@B"})},
      {"the section is first spelled otherwise",
       L({"<Section=mark@minhas marcas>", "<Header=Mark@A>", "</Header>", "</Section>",
          "<Section=Mark@Minhas Marcas>", "<Header=Mark@B>", "</Header>", "</Section>"}),
       L({})},
      {"after the section's end its headers go on",
       L({"<Section=Mark@Minhas Marcas>", "</Section>", "<Header=Mark@Depois>", "</Header>"}),
       L({"Mark@Depois"})},
      {"headers and keys before any section",
       L({"<Header=Mark@Antes>", "<Key=K>", "<Section=Mark@Minhas Marcas>", "<Header=Mark@A>",
          "</Header>"}),
       L({"Mark@A"})},
      {"a key's value line is no tag",
       L({"<Section=Mark@Minhas Marcas>", "<Key=K>", "<Header=Mark@Valor>", "</Key>",
          "<Header=Mark@A>", "</Header>"}),
       L({"Mark@A"})},
      {"blocks hide their lines",
       L({"<Section=Mark@Minhas Marcas>", "<Mult=Texto>", "<Header=Mark@Texto>", "</Mult>",
          "<Comment=C>", "<Section=Outra>", "</Comment>", "<Header=Mark@A>", "</Header>"}),
       L({"Mark@A"})},
      {"a block without its end hides the rest",
       L({"<Section=Mark@Minhas Marcas>", "<Header=Mark@A>", "<Mult=Texto>", "<Header=Mark@B>"}),
       L({"Mark@A"})},
      {"marker lines hide the line after them",
       L({"<Section=Mark@Minhas Marcas>", "<--K ", "<Header=Mark@Escondida>", "<--H ",
          "<Header=Mark@Outra>", "<Point>", "<Section=X>", "<Header=Mark@A>"}),
       L({"Mark@A"})},
      {"a header named None is listed",
       L({"<Section=Mark@Minhas Marcas>", "<Header=None>", "</Header>", "<Header=NONE>",
          "<Header=Mark@A>"}),
       L({"None", "Mark@A"})},
      {"no such section", L({"<Section=Outra>", "<Header=Mark@A>", "</Header>"}), L({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.lines);
    TManager manager(Path());
    manager.SetiSaveOnFree(false);
    EXPECT_EQ(manager.GetHeaders(marks), c.headers);
    EXPECT_EQ(ScriptHeaders(c.lines, marks), c.headers);
  }
}

// Keys whose value is no value of their type are left out of the document; the manager says
// which, named as the file names them.
TEST_F(Manager, KeysLeftOutAreListedWithTheLinesTheyStoodUnder) {
  Write(L({"<Section=Project@Aula>",
           "<Key=Track>",
           "I|abc",
           "</Key>",
           "<Key=Nome>",
           "S|Aula",
           "</Key>",
           "<Header=Mark@A>",
           "<Key=PointIni>",
           "I|99999999999",
           "</Key>",
           "<Key=Ok>",
           "I|$1F",
           "</Key>",
           "</Header>",
           "<Key=Peso>",
           "R|muito",
           "</Key>",
           "</Section>",
           "<Section=project@aula>",
           "<Header=H>",
           "<Key=Vazio>",
           "I|",
           "</Key>"}));
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  struct Expected {
    const char* section;
    const char* header;
    const char* key;
    TKeyType type;
    const char* value;
  };
  const Expected expected[] = {
      {"Project@Aula", "", "Track", kInt, "abc"},
      {"Project@Aula", "Mark@A", "PointIni", kInt, "99999999999"},
      {"Project@Aula", "", "Peso", kReal, "muito"},
      {"project@aula", "H", "Vazio", kInt, ""},
  };
  const std::vector<TUnreadKey>& unread = manager.UnreadKeys();
  ASSERT_EQ(unread.size(), std::size(expected));
  for (size_t i = 0; i < unread.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(unread[i].FSection, QString::fromUtf8(expected[i].section));
    EXPECT_EQ(unread[i].FHeader, QString::fromUtf8(expected[i].header));
    EXPECT_EQ(unread[i].FKey, QString::fromUtf8(expected[i].key));
    EXPECT_EQ(unread[i].FType, expected[i].type);
    EXPECT_EQ(unread[i].FValue, QString::fromUtf8(expected[i].value));
  }
  // They read as the default, and the converted ones as their value.
  EXPECT_EQ(manager.ReadInt("Project@Aula", "Track", 7), 7);
  EXPECT_EQ(manager.ReadInt("Project@Aula", "Ok", 0, "Mark@A"), 31);
  // Loading again starts the list afresh.
  Write(L({"<Section=S>", "<Key=K>", "I|1", "</Key>", "</Section>"}));
  manager.Load(QStringLiteral("Self"));
  EXPECT_TRUE(manager.UnreadKeys().empty());
}

// A file cut short ends inside an element; reading says where it stopped. A file whose
// sections all close was read to its end, whatever it holds.
TEST_F(Manager, ReadingSaysWhereAFileCutShortStopped) {
  const QStringList whole =
      L({"<Section=S>", "<Header=H>", "<Key=K>", "I|1", "</Key>", "<Mult=Texto>", "linha 1",
         "linha 2", "</Mult>", "</Header>", "</Section>", "Script gravado pelo Ovrimo Dezire."});
  struct Case {
    const char* name;
    qsizetype keep; // lines of the whole file kept
    int line;       // where reading stopped, 0 for nowhere
  };
  const Case cases[] = {
      {"whole", whole.size(), 0},           {"without its trailer", 11, 0},
      {"inside a text block", 7, 6},        {"after a block, before the section closes", 10, 10},
      {"key line without its value", 3, 3}, {"just after the section line", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(whole.mid(0, c.keep));
    TManager manager(Path());
    manager.SetiSaveOnFree(false);
    EXPECT_EQ(manager.ReadStop().FLine, c.line);
    EXPECT_EQ(manager.ReadStop().isShort(), c.line > 0);
    if (c.line > 0) {
      EXPECT_EQ(manager.ReadStop().FLineCount, int(c.keep));
    }
  }
  // What came before the stop is read; loading a whole file again clears the stop.
  Write(whole.mid(0, 7));
  TManager manager(Path());
  manager.SetiSaveOnFree(false);
  EXPECT_EQ(manager.ReadInt("S", "K", 0, "H"), 1);
  Write(whole);
  manager.Load(QStringLiteral("Self"));
  EXPECT_FALSE(manager.ReadStop().isShort());
}

} // namespace

} // namespace od
