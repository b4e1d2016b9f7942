// Following links: what reaches the desktop's opener, what is refused, what reaches the
// handlers, and how relative targets are taken.

#include "Support.h"
#include "common/Shell.h"
#include "marks/MarkItems.h"

#include <QDir>
#include <QFile>

namespace {

struct Opener {
  QList<TShellRequest> requests;
  TShellHandler previous;
  Opener() {
    previous = SetShellHandler([this](const TShellRequest& r) { requests.append(r); });
  }
  ~Opener() { SetShellHandler(previous); }
};

std::unique_ptr<TPointNoteLink> Link(const QString& aType, const QString& aTarget,
                                     const QString& aBase = {}) {
  auto link = std::make_unique<TPointNoteLink>();
  link->SetType(aType);
  link->SetiLink(aTarget);
  link->SetiBaseFolder(aBase);
  return link;
}

TEST(PointNoteLink, TypeText) {
  struct Case {
    const char* text;
    TPointNoteLinkType type;
  } cases[] = {{"URL", pnltURL},       {"file", pnltFile},   {"Mark", pnltMarca},
               {"folder", pnltFolder}, {"none", pnltFolder}, {"", pnltFolder},
               {"MARCA", pnltFolder}};
  TPointNoteLink link;
  EXPECT_EQ(link.GetTypeStr(), "NONE");
  for (const Case& c : cases) { // an unknown text keeps the kind before it
    link.SetType(c.text);
    EXPECT_EQ(link.iType(), c.type) << c.text;
  }
  const char* texts[] = {"URL", "FILE", "MARK", "FOLDER", "NONE"};
  for (int t = pnltURL; t <= pnltNone; ++t) {
    link.SetiType(TPointNoteLinkType(t));
    EXPECT_EQ(link.GetTypeStr(), texts[t]);
  }
}

TEST(PointNoteLink, WebAddressesOpenOnlyForWebSchemes) {
  TTestFolder folder;
  struct Case {
    const char* link;
    const char* opened; // nullptr: refused
  } cases[] = {
      {"https://www.videolan.org/", "https://www.videolan.org/"},
      {"HTTP://example.org/a b", "http://example.org/a%20b"},
      {"  ftp://example.org/f  ", "ftp://example.org/f"},
      {"mailto:aluno@example.org", "mailto:aluno@example.org"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"vlc://quit", nullptr},
      {"www.example.org", nullptr},
      {"http:", nullptr},
      {"--help", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Opener opener;
    const TJumpResult result = Link("URL", c.link)->Jump();
    if (c.opened) {
      EXPECT_EQ(result.iOutcome(), TJumpOutcome::joFollowed);
      ASSERT_EQ(opener.requests.size(), 1);
      EXPECT_EQ(opener.requests[0].program, DesktopOpener);
      EXPECT_EQ(opener.requests[0].arguments, QStringList({c.opened}));
    } else {
      EXPECT_TRUE(result.isRefused());
      EXPECT_TRUE(opener.requests.isEmpty());
      EXPECT_TRUE(result.iMessage().contains(QString::fromUtf8(c.link)))
          << result.iMessage().toStdString();
      EXPECT_TRUE(ExceptionLog.FMessage.endsWith(result.iMessage()))
          << ExceptionLog.FMessage.toStdString();
    }
  }
}

TEST(PointNoteLink, FilesOpenWithTheDesktopUnlessTheyWouldRun) {
  TTestFolder folder;
  const QString base = folder.FDir.path();
  QDir(base).mkdir("sub");
  auto make = [&](const QString& aName, bool aExecutable) {
    QFile file(folder.Path(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    if (aExecutable) file.setPermissions(file.permissions() | QFile::ExeOwner);
  };
  make("Roteiro.txt", false);
  make("sub/notas.txt", false);
  make("run.sh", true);
  make("app.desktop", false);
  make("APP.Desktop", false);

  struct Case {
    QString link;
    QString opened; // empty: refused
  } cases[] = {
      {folder.Path("Roteiro.txt"), folder.Path("Roteiro.txt")},
      {"Roteiro.txt", folder.Path("Roteiro.txt")}, // taken from the project's folder
      {"sub\\notas.txt", folder.Path("sub/notas.txt")},
      {"./sub/../Roteiro.txt", folder.Path("Roteiro.txt")},
      {"sub", folder.Path("sub")}, // a folder opens in the file manager
      {"run.sh", {}},
      {"app.desktop", {}},
      {"APP.Desktop", {}},
      {"Falta.txt", {}},
      {"C:\\Videos\\Roteiro.txt", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    Opener opener;
    const TJumpResult result = Link("FILE", c.link, base)->Jump();
    if (!c.opened.isEmpty()) {
      EXPECT_EQ(result.iOutcome(), TJumpOutcome::joFollowed) << result.iMessage().toStdString();
      ASSERT_EQ(opener.requests.size(), 1);
      EXPECT_EQ(opener.requests[0].program, DesktopOpener);
      EXPECT_EQ(opener.requests[0].arguments, QStringList({c.opened}));
    } else {
      EXPECT_TRUE(result.isRefused());
      EXPECT_FALSE(result.iMessage().isEmpty());
      EXPECT_TRUE(opener.requests.isEmpty());
    }
  }
}

TEST(PointNoteLink, MarkAndFolderLinksGoToTheirHandlers) {
  Opener opener;
  QStringList calls;
  auto mark = Link("MARK", "Anexo@Extra.mmrk", "/aulas");
  mark->SetiMarkName("Detalhe");
  EXPECT_EQ(mark->Jump().iOutcome(), TJumpOutcome::joNothing); // no handler yet
  mark->SetiOnDelegaMarca([&](const QString& l, const QString& m) { calls << l + "|" + m; });
  EXPECT_EQ(mark->Jump().iOutcome(), TJumpOutcome::joFollowed);

  auto folder = Link("FOLDER", "/slides/aula");
  EXPECT_EQ(folder->Jump().iOutcome(), TJumpOutcome::joNothing);
  folder->SetiOnDelegaFolder([&](const QString& f) { calls << f; });
  folder->Jump();

  auto none = Link("", "https://example.org/");
  none->SetiOnDelegaMarca([&](const QString&, const QString&) { calls << "none"; });
  EXPECT_EQ(none->Jump().iOutcome(), TJumpOutcome::joNothing);

  EXPECT_EQ(calls, QStringList({"/aulas/Anexo@Extra.mmrk|Detalhe", "/slides/aula"}));
  EXPECT_TRUE(opener.requests.isEmpty());
}

TEST(PointNoteLink, NoteFollowsItsFirstLinkOfAName) {
  TPointNote note("N");
  QStringList calls;
  note.LinkCreate("Pasta");
  note.iLink()->SetType("FOLDER");
  note.iLink()->SetiLink("/a");
  note.iLink()->SetiOnDelegaFolder([&](const QString& f) { calls << f; });
  note.LinkCreate("PASTA");
  note.iLink()->SetType("FOLDER");
  note.iLink()->SetiLink("/b");
  note.iLink()->SetiOnDelegaFolder([&](const QString& f) { calls << f; });
  EXPECT_EQ(note.JumpLink("pasta").iOutcome(), TJumpOutcome::joFollowed);
  EXPECT_EQ(note.JumpLink("Outra").iOutcome(), TJumpOutcome::joNothing);
  EXPECT_EQ(calls, QStringList({"/a"}));
}

TEST(PointNoteLink, ResolveLinkTarget) {
  struct Case {
    const char* link;
    const char* base;
    const char* resolved;
  } cases[] = {
      {"Slides", "/aulas", "/aulas/Slides"},
      {"Slides\\Aula 1", "/aulas", "/aulas/Slides/Aula 1"},
      {"../outros/x.mmrk", "/aulas/2026", "/aulas/outros/x.mmrk"},
      {"/media/x.pdf", "/aulas", "/media/x.pdf"},
      {"C:\\Videos\\Imagens", "/aulas", "C:\\Videos\\Imagens"},
      {"\\\\servidor\\x", "/aulas", "\\\\servidor\\x"},
      {"Slides", "", "Slides"},
      {"", "/aulas", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveLinkTarget(c.link, c.base), QString::fromUtf8(c.resolved)) << c.link;
}

} // namespace
