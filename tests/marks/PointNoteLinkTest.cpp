// Following links: what reaches the desktop's opener, what is refused, what reaches the
// handlers, and how relative targets are taken.

#include "../support/Recorders.h"
#include "../support/RunnableFiles.h"
#include "Support.h"
#include "common/Shell.h"
#include "marks/MarkItems.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace od {

namespace {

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
    TShellRecorder opener;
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
  ASSERT_NO_FATAL_FAILURE(make("Roteiro.txt", false));
  ASSERT_NO_FATAL_FAILURE(make("sub/notas.txt", false));
  ASSERT_NO_FATAL_FAILURE(make("run.sh", true));
  ASSERT_NO_FATAL_FAILURE(make("app.desktop", false));
  ASSERT_NO_FATAL_FAILURE(make("APP.Desktop", false));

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
    TShellRecorder opener;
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
  TShellRecorder opener;
  TTestFolder aulas;
  {
    QFile project(aulas.Path("Anexo@Extra.mmrk"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
  }
  QStringList calls;
  auto mark = Link("MARK", "Anexo@Extra.mmrk", aulas.FDir.path());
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

  EXPECT_EQ(calls, QStringList({aulas.Path("Anexo@Extra.mmrk") + "|Detalhe", "/slides/aula"}));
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

TEST(PointNoteLink, MailtoLinksLoseTheirAttachments) {
  const struct {
    const char* link;
    const char* opened;
  } cases[] = {
      {"mailto:a@b.c?attach=/etc/passwd", "mailto:a@b.c"},
      {"mailto:a@b.c?subject=Aula&ATTACHMENT=%2Fhome%2Fu%2F.ssh%2Fid_rsa&body=oi",
       "mailto:a@b.c?subject=Aula&body=oi"},
      {"mailto:a@b.c?%61ttach=/etc/shadow&Attach=x", "mailto:a@b.c"},
      {"mailto:a@b.c?subject=attach=x", "mailto:a@b.c?subject=attach=x"},
      {"https://example.org/?attach=x", "https://example.org/?attach=x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    TShellRecorder opener;
    EXPECT_EQ(Link("URL", c.link)->Jump().iOutcome(), TJumpOutcome::joFollowed);
    ASSERT_EQ(opener.requests.size(), 1);
    EXPECT_EQ(opener.requests[0].arguments, QStringList({c.opened}));
  }
}

// What a file link leads to decides, not its name: links, odd names and content are seen through.
TEST(PointNoteLink, DesktopEntriesProgramsAndSpecialFilesAreRefusedHoweverTheyAreNamed) {
  TTestFolder folder;
  auto make = [&](const QString& aName, const QByteArray& aContent) {
    QFile file(folder.Path(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContent);
  };
  const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n";
  ASSERT_NO_FATAL_FAILURE(make("app.desktop", entry));
  ASSERT_NO_FATAL_FAILURE(make("app.desktop.", entry));
  ASSERT_NO_FATAL_FAILURE(make("app.desktop ", entry));
  ASSERT_NO_FATAL_FAILURE(make("entry.txt", entry));
  ASSERT_NO_FATAL_FAILURE(make("entry", "# a comment\n\n  [Desktop Entry]\nExec=x\n"));
  ASSERT_NO_FATAL_FAILURE(make("bom.txt", "\xEF\xBB\xBF[Desktop Entry]\nExec=x\n"));
  // Mentioned further in, a group name is only text.
  ASSERT_NO_FATAL_FAILURE(make("notes.txt",
                               "These notes explain how a menu starts a program: its file begins\n"
                               "with a line [Desktop Entry] and names the program on Exec=.\n"));
  ASSERT_TRUE(QFile::link(folder.Path("app.desktop"), folder.Path("innocent.txt")));
  ASSERT_TRUE(QFile::link("/dev/zero", folder.Path("zero.txt")));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("fifo.txt")).constData(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(make("script", "#!/bin/sh\n"));
  QFile::setPermissions(folder.Path("script"), QFile::ReadOwner | QFile::ExeGroup);
  ASSERT_TRUE(QFile::link(folder.Path("script"), folder.Path("script.pdf")));

  const struct {
    QString link;
    bool opens;
  } cases[] = {
      {"app.desktop", false},
      {"app.desktop.", false},
      {"app.desktop ", false},
      {"entry.txt", false},
      {"entry", false},
      {"bom.txt", false},
      {"innocent.txt", false},
      {"zero.txt", false},
      {"fifo.txt", false},
      {"script", false},
      {"script.pdf", false},
      {"/dev/zero", false},
      {"/proc/self/environ", false},
      {"notes.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    TShellRecorder opener;
    const TJumpResult result = Link("FILE", c.link, folder.FDir.path())->Jump();
    EXPECT_EQ(result.isRefused(), !c.opens) << result.iMessage().toStdString();
    EXPECT_EQ(opener.requests.size(), c.opens ? 1 : 0);
  }
  // The opener gets the file that was judged, not the link to it.
  ASSERT_TRUE(QFile::link(folder.Path("notes.txt"), folder.Path("alias.txt")));
  TShellRecorder opener;
  Link("FILE", "alias.txt", folder.FDir.path())->Jump();
  ASSERT_EQ(opener.requests.size(), 1);
  EXPECT_EQ(opener.requests[0].arguments,
            QStringList({QFileInfo(folder.Path("notes.txt")).canonicalFilePath()}));
}

// A file the desktop would run rather than show is refused like a program, with no execute bit:
// by any type its name gives, and by the type its first bytes show (a script's first line only
// when the name says nothing).
TEST(PointNoteLink, FilesTheDesktopWouldRunAreRefusedByTheirTypes) {
  TTestFolder folder;
  ASSERT_TRUE(WriteRunnableFiles(folder.FDir));
  for (const TRunnableFile& file : RunnableFiles) {
    SCOPED_TRACE(file.name);
    TShellRecorder opener;
    const TJumpResult result = Link("FILE", file.name, folder.FDir.path())->Jump();
    switch (file.verdict) {
    case TFileVerdict::fvOpens:
      EXPECT_EQ(result.iOutcome(), TJumpOutcome::joFollowed) << result.iMessage().toStdString();
      ASSERT_EQ(opener.requests.size(), 1);
      EXPECT_EQ(opener.requests[0].arguments,
                QStringList({QFileInfo(folder.Path(file.name)).canonicalFilePath()}));
      break;
    case TFileVerdict::fvProgram:
    case TFileVerdict::fvShortcut:
      EXPECT_TRUE(result.isRefused());
      EXPECT_TRUE(opener.requests.isEmpty());
      EXPECT_EQ(result.iMessage(), LinkRefusal(pnltFile, folder.Path(file.name)));
      EXPECT_TRUE(result.iMessage().contains(file.verdict == TFileVerdict::fvProgram
                                                 ? "é um programa e não será executado"
                                                 : "é um atalho de aplicativo"))
          << result.iMessage().toStdString();
      break;
    }
  }
  // A link is judged by the file it leads to and by its own name too.
  ASSERT_TRUE(QFile::link(folder.Path("setup.exe"), folder.Path("leia.txt")));
  ASSERT_TRUE(QFile::link(folder.Path("Roteiro.txt"), folder.Path("roteiro.jar")));
  for (const char* name : {"leia.txt", "roteiro.jar"}) {
    SCOPED_TRACE(name);
    TShellRecorder opener;
    EXPECT_TRUE(Link("FILE", name, folder.FDir.path())->Jump().isRefused());
    EXPECT_TRUE(opener.requests.isEmpty());
  }
}

TEST(PointNoteLink, MarkLinksLeadOnlyToProjectFilesWithinTheLimit) {
  TTestFolder folder;
  auto make = [&](const QString& aName, qint64 aSize) {
    QFile file(folder.Path(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(aSize));
  };
  ASSERT_NO_FATAL_FAILURE(make("Aula@Extra.mmrk", 10));
  ASSERT_NO_FATAL_FAILURE(make("AULA@X.MMRK", 10));
  ASSERT_NO_FATAL_FAILURE(make("video.mp4", 10));
  ASSERT_NO_FATAL_FAILURE(make("Grande.mmrk", MaxProjectFileSize + 1));
  ASSERT_NO_FATAL_FAILURE(make("Limite.mmrk", MaxProjectFileSize));
  ASSERT_TRUE(QFile::link(folder.Path("video.mp4"), folder.Path("Disfarce.mmrk")));
  ASSERT_TRUE(QFile::link("/dev/zero", folder.Path("Zero.mmrk")));
  ASSERT_TRUE(QFile::link("/proc/self/pagemap", folder.Path("Mapa.mmrk")));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("Fila.mmrk")).constData(), 0600), 0);
  QDir(folder.FDir.path()).mkdir("Pasta.mmrk");

  const struct {
    const char* link;
    const char* refusal; // a word of the message; nullptr: followed
  } cases[] = {
      {"Aula@Extra.mmrk", nullptr}, {"AULA@X.MMRK", nullptr},     {"Limite.mmrk", nullptr},
      {"video.mp4", ".mmrk"},       {"Disfarce.mmrk", ".mmrk"},   {"Zero.mmrk", ".mmrk"},
      {"Mapa.mmrk", ".mmrk"},       {"Fila.mmrk", ".mmrk"},       {"Pasta.mmrk", ".mmrk"},
      {"Grande.mmrk", "64 MB"},     {"Falta.mmrk", "encontrado"}, {"", "projeto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    int calls = 0;
    auto link = Link("MARK", c.link, folder.FDir.path());
    link->SetiOnDelegaMarca([&](const QString&, const QString&) { ++calls; });
    const TJumpResult result = link->Jump();
    if (!c.refusal) {
      EXPECT_EQ(result.iOutcome(), TJumpOutcome::joFollowed) << result.iMessage().toStdString();
      EXPECT_EQ(calls, 1);
    } else {
      EXPECT_TRUE(result.isRefused());
      EXPECT_TRUE(result.iMessage().contains(QString::fromUtf8(c.refusal)))
          << result.iMessage().toStdString();
      EXPECT_EQ(calls, 0);
    }
  }
}

} // namespace

} // namespace od
