// mmrk export: the play list the player plays (or the point notes) in other programs' formats,
// from the demo project and from small fixtures that hold what each format must escape.

#include "../support/Demo.h"
#include "../support/OwnFiles.h"
#include "MmrkRun.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

const QString DemoProject = QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1@Resumo.mmrk");

TEST(MmrkExport, DemoInEveryFormat) {
  const QString media = QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1.mp4");
  struct TCase {
    const char* format;
    QString expected;
  } cases[] = {
      // Chapter lists in time order; the default group "Resumo" plays Exercício before
      // Desenvolvimento.
      {"webvtt-chapters", "WEBVTT\n\n"
                          "00:00:00.000 --> 00:00:06.000\nAbertura\n\n"
                          "00:00:06.000 --> 00:00:14.000\nDesenvolvimento\n\n"
                          "00:00:14.000 --> 00:00:19.000\nExercício\n"},
      {"ffmetadata", ";FFMETADATA1\n"
                     "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=6000\ntitle=Abertura\n"
                     "[CHAPTER]\nTIMEBASE=1/1000\nSTART=6000\nEND=14000\ntitle=Desenvolvimento\n"
                     "[CHAPTER]\nTIMEBASE=1/1000\nSTART=14000\nEND=19000\ntitle=Exercício\n"},
      {"timestamps", "0:00 Abertura\n0:06 Desenvolvimento\n0:14 Exercício\n"},
      // The play list in the group's order, the media by its absolute path on the output.
      {"mpv-edl", "# mpv EDL v0\n" + media + ",0.000,6.000,title=Abertura\n" + media +
                      ",14.000,5.000,title=Exercício\n" + media +
                      ",6.000,8.000,title=Desenvolvimento\n"},
      {"webvtt-notes",
       "WEBVTT\n\n"
       "note-1\n00:00:03.000 --> 00:00:05.000\nDica\n"
       "Veja o site do VLC e o roteiro da aula.\n"
       "Site do VLC: https://www.videolan.org/\nRoteiro: Roteiro.txt\n\n"
       "note-2\n00:00:09.000 --> 00:00:11.000\nImagens\n"
       "Três imagens de apoio e um detalhe no anexo.\n"
       "Slides: Slides\nDetalhe no anexo: Anexo@Extra.mmrk#mark=Detalhe\n\n"
       "note-3\n00:00:16.000 --> 00:00:18.000\nPergunta\nQual é a resposta do exercício?\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    const TMmrkRun run = RunTool({"export", DemoProject, "--to", c.format});
    EXPECT_EQ(run.code, meOk) << run.Err().toStdString();
    EXPECT_EQ(run.Out(), c.expected);
    EXPECT_TRUE(run.err.isEmpty()) << run.Err().toStdString();
  }

  const TMmrkRun xspf = RunTool({"export", DemoProject, "--to", "xspf"});
  ASSERT_EQ(xspf.code, meOk);
  QXmlStreamReader xml(xspf.out);
  QStringList titles, locations, options;
  const QString xspfNs = QStringLiteral("http://xspf.org/ns/0/");
  const QString vlcNs = QStringLiteral("http://www.videolan.org/vlc/playlist/ns/0/");
  while (!xml.atEnd()) {
    if (!xml.readNext() || !xml.isStartElement()) continue;
    if (xml.name() == QStringLiteral("title") && xml.namespaceUri() == xspfNs)
      titles << xml.readElementText();
    else if (xml.name() == QStringLiteral("location") && xml.namespaceUri() == xspfNs)
      locations << xml.readElementText();
    else if (xml.name() == QStringLiteral("option") && xml.namespaceUri() == vlcNs)
      options << xml.readElementText();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(titles, QStringList({"Aula 1@Resumo", "Abertura", "Exercício", "Desenvolvimento"}));
  EXPECT_EQ(locations, QStringList(3, QUrl::fromLocalFile(media).toString(QUrl::FullyEncoded)));
  EXPECT_TRUE(locations[0].contains("Aula%201.mp4")) << locations[0].toStdString();
  EXPECT_EQ(options, QStringList({"start-time=0.000", "stop-time=6.000", "start-time=14.000",
                                  "stop-time=19.000", "start-time=6.000", "stop-time=14.000"}));
}

// What each format would misread is escaped as that format wants it; a name never breaks a
// line, a cue or an element open.
TEST(MmrkExport, NamesAreEscapedAsEachFormatWants) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Perguntas & <respostas> -->", 0, 1500},
                {"Vírgula, ponto; 100% #1 !", 1500, 2250},
                {"Barra \\ igual # fim;", 2250, 4000}};
  spec.groups = {PlayList({spec.marks[0].name, spec.marks[1].name, spec.marks[2].name})};
  const QString project = ProjectWithMedia(dir.path(), "Aula, 1", "X", spec);

  const TMmrkRun vtt = RunTool({"export", project, "--to", "webvtt-chapters"});
  EXPECT_TRUE(vtt.Out().contains("\nPerguntas &amp; &lt;respostas&gt; --&gt;\n"))
      << vtt.Out().toStdString();
  EXPECT_EQ(vtt.Out().count("-->"), 3); // the three timing lines alone

  const TMmrkRun edl = RunTool({"export", project, "--to", "mpv-edl"});
  const QString media = QDir(dir.path()).filePath("Aula, 1.mp4");
  const QStringList lines = edl.Out().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << edl.Out().toStdString();
  const QString file = QStringLiteral("%%1%").arg(media.toUtf8().size()) + media;
  EXPECT_EQ(lines[1], file + ",0.000,1.500,title=Perguntas & <respostas> -->");
  const QString comma = QString::fromUtf8("Vírgula, ponto; 100% #1 !");
  // The length counts bytes: "í" takes two.
  EXPECT_EQ(lines[2],
            file + ",1.500,0.750,title=%" + QString::number(comma.toUtf8().size()) + "%" + comma);
  EXPECT_EQ(comma.toUtf8().size(), comma.size() + 1);
  const QString bar = "Barra \\ igual # fim;";
  EXPECT_EQ(lines[3], file + ",2.250,1.750,title=%" + QString::number(bar.size()) + "%" + bar);

  const TMmrkRun ff = RunTool({"export", project, "--to", "ffmetadata"});
  EXPECT_TRUE(ff.Out().contains("\ntitle=Barra \\\\ igual \\# fim\\;\n")) << ff.Out().toStdString();
  EXPECT_TRUE(ff.Out().contains("\ntitle=Vírgula, ponto\\; 100% \\#1 !\n"));

  const TMmrkRun xspf = RunTool({"export", project, "--to", "xspf"});
  EXPECT_TRUE(xspf.Out().contains("<title>Perguntas &amp; &lt;respostas&gt; --&gt;</title>"))
      << xspf.Out().toStdString();
  EXPECT_TRUE(xspf.Out().contains("Aula,%201.mp4")) << xspf.Out().toStdString();
}

// A name ending in "\\" is written with a space after it, and said: ffmpeg would read the
// line end after an escaped "\\" as joining the next line (the chapter after it is lost).
TEST(MmrkExport, FfmetadataNeverEndsATitleWithABackslash) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"C:\\pasta\\", 0, 1000}, {"Meio \\ barra", 1000, 2000}, {" fim ", 2000, 3000}};
  spec.groups = {PlayList({spec.marks[0].name, spec.marks[1].name, spec.marks[2].name})};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
  const TMmrkRun ff = RunTool({"export", project, "--to", "ffmetadata"});
  ASSERT_EQ(ff.code, meOk);
  EXPECT_TRUE(ff.Out().contains("\ntitle=C:\\\\pasta\\\\ \n[CHAPTER]\n")) << ff.Out().toStdString();
  EXPECT_TRUE(ff.Out().contains("\ntitle=Meio \\\\ barra\n")) << ff.Out().toStdString();
  EXPECT_TRUE(ff.Out().endsWith("\ntitle= fim \n")) << ff.Out().toStdString();
  EXPECT_EQ(ff.Err(), "mmrk: mark \"C:\\pasta\\\" ends in \"\\\", which ffmpeg cannot read at the "
                      "end of a value: its title is written with a space after it\n");
}

// The play list is the player's: the first default group (one that is not default before it
// does not count), each entry the mark of its name in any ASCII letter case; what the player
// cannot play is left out, and said.
TEST(MmrkExport, ThePlayListIsThePlayersOwn) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Um", 0, 1000},
                {"Dois", 2000, 3000},
                {"Três", 5000, 6000},
                {"Invertida", 4000, 3500},
                {"Vazia", 7000, 7000}};
  spec.groups = {{"Outro", false, {"Um"}},
                 {"Aula", true, {"Dois", "Falta", "TRêS", "Invertida", "Vazia"}},
                 {"Segundo", true, {"Dois"}}};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);

  const TMmrkRun edl = RunTool({"export", project, "--to", "mpv-edl"});
  EXPECT_EQ(edl.code, meOk);
  const QString media = QDir(dir.path()).filePath("Aula.mp4");
  EXPECT_EQ(edl.Out(), "# mpv EDL v0\n" + media + ",2.000,1.000,title=Dois\n" + media +
                           ",5.000,1.000,title=Três\n" + media + ",7.000,0.000,title=Vazia\n");
  EXPECT_TRUE(edl.Err().contains("lists \"Falta\", which is no mark")) << edl.Err().toStdString();
  EXPECT_TRUE(edl.Err().contains("mark \"Invertida\" (4000 - 3500 ms) is no span"));

  // WebVTT leaves the mark of no length out too: a cue ends after it starts.
  const TMmrkRun vtt = RunTool({"export", project, "--to", "webvtt-chapters"});
  EXPECT_EQ(vtt.Out(), "WEBVTT\n\n00:00:02.000 --> 00:00:03.000\nDois\n\n"
                       "00:00:05.000 --> 00:00:06.000\nTrês\n");
  EXPECT_TRUE(vtt.Err().contains("mark \"Vazia\" has no length")) << vtt.Err().toStdString();

  // Hours as soon as a mark reaches one: every line in the same form.
  TProjectSpec longer;
  longer.marks = {{"Início", 0, 59 * 60000}, {"Fim", 59 * 60000 + 59999, 3600000}};
  longer.groups = {PlayList({"Início", "Fim"})};
  const QString hour = ProjectWithMedia(dir.path(), "Longa", "X", longer, "hour.mp4");
  EXPECT_EQ(RunTool({"export", hour, "--to", "timestamps"}).Out(), "0:00:00 Início\n0:59:59 Fim\n");
  longer.marks[1].fim = 3599999;
  WriteProject(hour, longer);
  EXPECT_EQ(RunTool({"export", hour, "--to", "timestamps"}).Out(), "0:00 Início\n59:59 Fim\n");
}

TEST(MmrkExport, NothingToExportSaysSo) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Um", 0, 1000}};
  spec.groups = {{"Outro", false, {"Um"}}};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
  struct TCase {
    const char* format;
    const char* header;
    const char* said;
  } cases[] = {
      {"webvtt-chapters", "WEBVTT\n\n", "no default group"},
      {"webvtt-notes", "WEBVTT\n\n", "no point notes"},
      {"ffmetadata", ";FFMETADATA1\n", "no default group"},
      {"mpv-edl", "# mpv EDL v0\n", "no default group"},
      {"timestamps", "", "no default group"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    const TMmrkRun run = RunTool({"export", project, "--to", c.format});
    EXPECT_EQ(run.code, meFindings);
    EXPECT_EQ(run.out, QByteArray(c.header));
    EXPECT_TRUE(run.Err().contains(c.said)) << run.Err().toStdString();
  }
}

// -o replaces its file whole; an EDL beside its media names it by a relative path, one
// elsewhere by the absolute one.
TEST(MmrkExport, OutputFiles) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Um", 0, 1000}};
  spec.groups = {PlayList({"Um"})};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
  QDir(dir.path()).mkdir("outra");
  QDir(dir.path()).mkdir("sub");
  struct TCase {
    QString out;
    QString media;
  } cases[] = {
      {dir.filePath("lista.edl"), "Aula.mp4"},
      {dir.filePath("outra/lista.edl"), dir.filePath("Aula.mp4")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.out.toStdString());
    WriteBytes(c.out, "antigo, mais longo que o novo ......................................");
    const TMmrkRun run = RunTool({"export", project, "--to=mpv-edl", "-o", c.out});
    EXPECT_EQ(run.code, meOk) << run.Err().toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadBytes(c.out), ("# mpv EDL v0\n" + c.media + ",0.000,1.000,title=Um\n").toUtf8());
  }
  // A file that cannot be written: nothing is left behind, and the exit says so.
  const QString missing = dir.filePath("nenhuma/lista.vtt");
  const TMmrkRun run = RunTool({"export", project, "--to", "webvtt-chapters", "-o", missing});
  EXPECT_EQ(run.code, meNotWritten);
  EXPECT_TRUE(run.Err().startsWith("mmrk: cannot write")) << run.Err().toStdString();
  EXPECT_FALSE(QFileInfo::exists(missing));
  // Nor is the project ever written over.
  const QByteArray bytes = ReadBytes(project);
  EXPECT_EQ(RunTool({"export", project, "--to", "timestamps", "-o", project}).code, meUsage);
  EXPECT_EQ(ReadBytes(project), bytes);
}

// -o writes a file, or through links to one: a full disk fails the export and keeps the old
// file whole, and a device node, a pipe or the project's own media (by its name or through a
// link) is refused with the reason and nothing written. As root, a rename over a device node
// would otherwise put a file in the place of /dev/null.
TEST(MmrkExport, OutputIsAFileOrNothingIsWritten) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Um", 0, 1000}};
  spec.groups = {PlayList({"Um"})};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
  const QString media = dir.filePath("Aula.mp4");
  const QByteArray mediaBytes = ReadBytes(media);
  const QByteArray vtt = "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nUm\n";
  for (const TPlace place : {TPlace::plFullDisk, TPlace::plOnePageLeft, TPlace::plLinkToFile,
                             TPlace::plLinkToDevice, TPlace::plCharDevice, TPlace::plPipe}) {
    SCOPED_TRACE(PlaceName(place));
    const TPlaceCase c(place, "lista.vtt");
    if (c.Skip()) {
      std::cout << "[ SKIPPED  ] " << PlaceName(place) << ": " << c.Skip() << std::endl;
      continue;
    }
    const TMmrkRun run = RunTool({"export", project, "--to", "webvtt-chapters", "-o", c.Path()});
    EXPECT_FALSE(c.Waited());
    EXPECT_TRUE(run.out.isEmpty());
    if (place == TPlace::plLinkToFile || (place == TPlace::plOnePageLeft && run.code == meOk)) {
      // Through the link to the file it leads to, which is replaced whole; the link stays.
      EXPECT_EQ(run.code, meOk) << run.Err().toStdString();
      EXPECT_EQ(QFileInfo(c.Path()).isSymLink(), place == TPlace::plLinkToFile);
      EXPECT_EQ(ReadBytes(c.Path()), vtt);
      continue;
    }
    EXPECT_EQ(run.code, meNotWritten);
    EXPECT_TRUE(run.Err().startsWith(QString("mmrk: cannot write \"%1\": ").arg(c.Path())))
        << run.Err().toStdString();
    if (!c.OnDisk()) {
      EXPECT_TRUE(run.Err().contains("not a regular file; nothing written"))
          << run.Err().toStdString();
    }
    c.ExpectUntouched();
  }
  // A link that leads nowhere yet: the file is made where it leads.
  const QString dangling = dir.filePath("pendente.vtt");
  ASSERT_TRUE(QFile::link(dir.filePath("feita.vtt"), dangling));
  EXPECT_EQ(RunTool({"export", project, "--to", "webvtt-chapters", "-o", dangling}).code, meOk);
  EXPECT_EQ(ReadBytes(dir.filePath("feita.vtt")), vtt);
  EXPECT_TRUE(QFileInfo(dangling).isSymLink());
  // The project's own media, by its name and through a link.
  const QString toMedia = dir.filePath("midia.edl");
  ASSERT_TRUE(QFile::link(media, toMedia));
  for (const QString& out : {media, toMedia, QString("%1/./Aula.mp4").arg(dir.path())}) {
    SCOPED_TRACE(out.toStdString());
    const TMmrkRun run = RunTool({"export", project, "--to", "mpv-edl", "-o", out});
    EXPECT_EQ(run.code, meUsage);
    EXPECT_TRUE(run.Err().contains("-o names the project's media")) << run.Err().toStdString();
    EXPECT_EQ(ReadBytes(media), mediaBytes);
  }
  EXPECT_TRUE(QFileInfo(toMedia).isSymLink());
  // "-o -" is a file of that name, as it always was; the standard output is the default.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const TMmrkRun dash = RunTool({"export", project, "--to", "webvtt-chapters", "-o", "-"});
  QDir::setCurrent(before);
  EXPECT_EQ(dash.code, meOk) << dash.Err().toStdString();
  EXPECT_TRUE(dash.out.isEmpty());
  EXPECT_EQ(ReadBytes(dir.filePath("-")), vtt);
}

TEST(MmrkExport, CommandLine) {
  QTemporaryDir dir;
  struct TCase {
    QStringList args;
    int code;
    const char* said;
  } cases[] = {
      {{"export", DemoProject}, meUsage, "--to FORMAT"},
      {{"export", DemoProject, "--to", "srt"}, meUsage, "unknown format \"srt\""},
      {{"export", DemoProject, "--to"}, meUsage, "--to needs a value"},
      {{"export", "--to", "xspf"}, meUsage, "give one PROJECT"},
      {{"export", DemoProject, DemoProject, "--to", "xspf"}, meUsage, "give one PROJECT"},
      {{"export", DemoProject, "--to", "xspf", "--to", "mpv-edl"}, meUsage, "given twice"},
      {{"export", DemoProject, "--to", "xspf", "--json"}, meUsage, "unknown option"},
      {{"export", dir.filePath("Falta@X.mmrk"), "--to", "xspf"}, meUnreadable, "no such file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TMmrkRun run = RunTool(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(run.Err().contains(c.said)) << run.Err().toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  const TMmrkRun help = RunTool({"--help"});
  for (const char* word : {"mmrk export FILE --to FORMAT", "mmrk new MEDIA --from CHAPTERS",
                           "webvtt-chapters", "webvtt-notes", "mpv-edl", "ffmetadata", "xspf",
                           "timestamps", "--force", "What a round trip keeps"})
    EXPECT_TRUE(help.Out().contains(word)) << word;
}

} // namespace

} // namespace od
