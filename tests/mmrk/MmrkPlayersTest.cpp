// Real programs read what mmrk export writes: mpv plays the EDL and lists its chapters, ffmpeg
// puts the ffmetadata chapters into a Matroska file and ffprobe lists them, and the WebVTT
// exports pass a strict reading of the format (and ffprobe's). A program that is not installed
// skips its test (scripts/deps.sh installs them).

#include "MmrkRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace od {

namespace {

struct TProgramRun {
  bool finished = false;
  int code = -1;
  QByteArray out, err;
};

TProgramRun RunProgram(const QString& aProgram, const QStringList& aArgs,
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

// The project the players read: names with what each format escapes, a play list out of time
// order, a mark of no length, and a media file whose name holds a comma and a "#".
struct TFixture {
  QTemporaryDir dir;
  QString project;
  QString media;
  TFixture() {
    TProjectSpec spec;
    spec.marks = {{"Abertura, parte 1", 0, 2500},
                  {"Ação; 100% #2 !", 5000, 7000},
                  {"Fim & \"aspas\" <x> -->", 2500, 4000},
                  {"Vazia", 8000, 8000}};
    spec.groups = {
        PlayList({"Abertura, parte 1", "Ação; 100% #2 !", "Fim & \"aspas\" <x> -->", "Vazia"})};
    spec.notes = {{"Nota & <1>", 1000, 1000, {}, "Primeira linha\r\n\r\n   \r\nÚltima --> linha"},
                  {"Nota 2",
                   500,
                   3000,
                   {{"Site", "https://example.org/?a=1&b=2", "", "URL", false},
                    {"Marca", "Outra@X.mmrk", "Início", "MARK", false}}}};
    project = ProjectWithMedia(dir.path(), "Aula, 1 #2", "Resumo", spec);
    media = dir.filePath("Aula, 1 #2.mp4");
  }
  QByteArray Export(const char* aFormat) {
    const TMmrkRun run = RunTool({"export", project, "--to", aFormat});
    EXPECT_EQ(run.code, meOk) << run.Err().toStdString();
    return run.out;
  }
};

TEST(MmrkPlayers, MpvPlaysTheEdlWithItsChapters) {
  const QString mpv = QStandardPaths::findExecutable("mpv");
  if (mpv.isEmpty()) GTEST_SKIP() << "mpv is not installed (scripts/deps.sh installs it)";
  TFixture fixture;
  QTemporaryDir elsewhere, cwd;
  // Beside the media (a relative path), and in another folder (the absolute path).
  const QString beside = fixture.dir.filePath("lista.edl");
  ASSERT_EQ(RunTool({"export", fixture.project, "--to", "mpv-edl", "-o", beside}).code, meOk);
  const QString away = elsewhere.filePath("lista.edl");
  WriteBytes(away, fixture.Export("mpv-edl"));
  ASSERT_FALSE(ReadBytes(beside).contains(fixture.dir.path().toUtf8()));
  ASSERT_TRUE(ReadBytes(away).contains(fixture.dir.path().toUtf8()));

  QString message = "OD|${=duration}|${=chapter-list/count}";
  for (int k = 0; k < 4; ++k)
    message += QString("\nOD-CH|${=chapter-list/%1/time}|${chapter-list/%1/title}").arg(k);
  for (const QString& edl : {beside, away}) {
    SCOPED_TRACE(edl.toStdString());
    const TProgramRun run = RunProgram(mpv,
                                       {"--no-config", "--vo=null", "--ao=null", "--frames=1",
                                        "--term-playing-msg=" + message, edl},
                                       cwd.path());
    ASSERT_TRUE(run.finished);
    const QStringList lines = QString::fromUtf8(run.out).split('\n');
    const QStringList head = lines.filter(QRegularExpression("^OD\\|"));
    ASSERT_EQ(head.size(), 1) << run.out.toStdString() << run.err.toStdString();
    const QStringList total = head[0].split('|');
    // The play list's length: 2.5 + 2 + 1.5 + 0 seconds.
    EXPECT_NEAR(total[1].toDouble(), 6.0, 0.05);
    EXPECT_EQ(total[2], "4");
    QStringList titles;
    QList<double> times;
    for (const QString& line : lines.filter(QRegularExpression("^OD-CH\\|"))) {
      times << line.section('|', 1, 1).toDouble();
      titles << line.section('|', 2);
    }
    EXPECT_EQ(titles, QStringList({"Abertura, parte 1", "Ação; 100% #2 !",
                                   "Fim & \"aspas\" <x> -->", "Vazia"}));
    const QList<double> starts{0, 2.5, 4.5, 6.0};
    ASSERT_EQ(times.size(), starts.size());
    for (int k = 0; k < starts.size(); ++k)
      EXPECT_NEAR(times[k], starts[k], 0.05) << k;
  }
}

TEST(MmrkPlayers, FfmpegTakesTheChaptersOfFfmetadata) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  if (ffmpeg.isEmpty() || ffprobe.isEmpty())
    GTEST_SKIP() << "ffmpeg is not installed (scripts/deps.sh installs it)";
  TFixture fixture;
  const QString chapters = fixture.dir.filePath("capitulos.txt");
  WriteBytes(chapters, fixture.Export("ffmetadata"));
  const QString merged = fixture.dir.filePath("com capitulos.mkv");
  const TProgramRun merge =
      RunProgram(ffmpeg, {"-v", "error", "-y", "-i", fixture.media, "-i", chapters, "-map_metadata",
                          "1", "-codec", "copy", merged});
  ASSERT_TRUE(merge.finished);
  ASSERT_EQ(merge.code, 0) << merge.err.toStdString();
  const TProgramRun probe =
      RunProgram(ffprobe, {"-v", "error", "-show_chapters", "-of", "json", merged});
  ASSERT_EQ(probe.code, 0) << probe.err.toStdString();
  const QJsonArray list = QJsonDocument::fromJson(probe.out).object()["chapters"].toArray();
  struct TChapterSeen {
    QString title;
    double start, end;
  };
  // In time order, as ffmpeg wants them.
  const TChapterSeen expected[] = {{"Abertura, parte 1", 0, 2.5},
                                   {"Fim & \"aspas\" <x> -->", 2.5, 4.0},
                                   {"Ação; 100% #2 !", 5.0, 7.0},
                                   {"Vazia", 8.0, 8.0}};
  ASSERT_EQ(list.size(), qsizetype(std::size(expected))) << probe.out.toStdString();
  for (int k = 0; k < list.size(); ++k) {
    const QJsonObject chapter = list[k].toObject();
    EXPECT_EQ(chapter["tags"]["title"].toString(), expected[k].title);
    EXPECT_NEAR(chapter["start_time"].toString().toDouble(), expected[k].start, 0.001);
    EXPECT_NEAR(chapter["end_time"].toString().toDouble(), expected[k].end, 0.001);
  }
}

// ffmpeg reads a "\\" at the end of a line, even an escaped one, as joining the next line to
// it: a name ending in "\\" lost the chapter after it. Every chapter reaches ffmpeg, its title
// as near to the name as ffmpeg can read it (a space after a last "\\"), blanks kept.
TEST(MmrkPlayers, FfmpegTakesEveryChapterWhateverItsNameEndsWith) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  if (ffmpeg.isEmpty() || ffprobe.isEmpty())
    GTEST_SKIP() << "ffmpeg is not installed (scripts/deps.sh installs it)";
  struct TCase {
    QString name, title;
  } cases[] = {
      {"C:\\pasta\\", "C:\\pasta\\ "},
      {"Dois \\\\", "Dois \\\\ "},
      {" brancos ", " brancos "},
      {"\\", "\\ "},
      {"x;#z\\n", "x;#z\\n"},
      {"Fim \\", "Fim \\ "},
      {"Último", "Último"},
  };
  QTemporaryDir dir;
  TProjectSpec spec;
  QStringList list;
  for (int k = 0; k < int(std::size(cases)); ++k) {
    spec.marks.append({cases[k].name, k * 1000, k * 1000 + 1000});
    list << cases[k].name;
  }
  spec.groups = {PlayList(list)};
  const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
  const TMmrkRun exported = RunTool({"export", project, "--to", "ffmetadata"});
  ASSERT_EQ(exported.code, meOk) << exported.Err().toStdString();
  EXPECT_EQ(exported.Err().count("ends in \"\\\""), 4) << exported.Err().toStdString();
  const QString chapters = dir.filePath("capitulos.txt");
  WriteBytes(chapters, exported.out);
  const QString merged = dir.filePath("Aula.mkv");
  const TProgramRun merge =
      RunProgram(ffmpeg, {"-v", "error", "-y", "-i", dir.filePath("Aula.mp4"), "-i", chapters,
                          "-map_metadata", "1", "-codec", "copy", merged});
  ASSERT_EQ(merge.code, 0) << merge.err.toStdString();
  const TProgramRun probe =
      RunProgram(ffprobe, {"-v", "error", "-show_chapters", "-of", "json", merged});
  ASSERT_EQ(probe.code, 0) << probe.err.toStdString();
  const QJsonArray read = QJsonDocument::fromJson(probe.out).object()["chapters"].toArray();
  ASSERT_EQ(read.size(), qsizetype(std::size(cases))) << exported.out.toStdString();
  for (int k = 0; k < read.size(); ++k) {
    const QJsonObject chapter = read[k].toObject();
    EXPECT_EQ(chapter["tags"]["title"].toString(), cases[k].title) << k;
    EXPECT_NEAR(chapter["start_time"].toString().toDouble(), k, 0.001) << k;
    EXPECT_NEAR(chapter["end_time"].toString().toDouble(), k + 1, 0.001) << k;
  }
  // mmrk reads its own file as ffmpeg does.
  TMmrkRun made = RunTool({"new", dir.filePath("Aula.mp4"), "--from", chapters, "--name", "Volta"});
  ASSERT_EQ(made.code, meOk) << made.Err().toStdString();
  const QJsonObject back =
      QJsonDocument::fromJson(RunTool({"show", "--json", dir.filePath("Aula@Volta.mmrk")}).out)
          .object();
  for (int k = 0; k < int(std::size(cases)); ++k)
    EXPECT_EQ(back["marks"][k]["name"].toString(), cases[k].title) << k;
}

// Chapters that went into a Matroska file come back out of it through mkvextract's XML as the
// same marks.
TEST(MmrkPlayers, MkvextractChaptersComeBackAsMarks) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString mkvextract = QStandardPaths::findExecutable("mkvextract");
  if (ffmpeg.isEmpty() || mkvextract.isEmpty())
    GTEST_SKIP() << "ffmpeg or mkvextract is not installed (scripts/deps.sh installs them)";
  TFixture fixture;
  const QByteArray exported = fixture.Export("ffmetadata");
  const QString chapters = fixture.dir.filePath("capitulos.txt");
  WriteBytes(chapters, exported);
  const QString merged = fixture.dir.filePath("Aula.mkv");
  ASSERT_EQ(RunProgram(ffmpeg, {"-v", "error", "-y", "-i", fixture.media, "-i", chapters,
                                "-map_metadata", "1", "-codec", "copy", merged})
                .code,
            0);
  const QString xml = fixture.dir.filePath("capitulos.xml");
  const TProgramRun extract = RunProgram(mkvextract, {merged, "chapters", xml});
  ASSERT_EQ(extract.code, 0) << extract.out.toStdString();
  const TMmrkRun made = RunTool({"new", fixture.media, "--from", xml, "--name", "Mkv"});
  ASSERT_EQ(made.code, meOk) << made.Err().toStdString() << ReadBytes(xml).toStdString();
  EXPECT_TRUE(made.Out().contains("(Matroska chapters)"));
  const QString project = fixture.dir.filePath("Aula, 1 #2@Mkv.mmrk");
  EXPECT_EQ(RunTool({"export", project, "--to", "ffmetadata"}).out, exported);
}

// What a WebVTT file must be, checked strictly: UTF-8, the WEBVTT line, blank lines between
// blocks, timings in the exact syntax with each cue ending after it starts and no cue starting
// before the one above it, unique cue identifiers, and cue text with no blank line, no "-->", no
// tag (these exports write none) and "&" only in a character reference.
QStringList StrictVttProblems(const QByteArray& aBytes) {
  QStringList problems;
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(aBytes);
  if (utf8.hasError()) problems << "not UTF-8";
  if (!text.endsWith('\n')) problems << "no line end at the end";
  const QStringList lines = text.split('\n');
  if (lines.isEmpty() || !(lines[0] == "WEBVTT" || lines[0].startsWith("WEBVTT ")))
    problems << "no WEBVTT line";
  if (lines.size() < 2 || !lines[1].isEmpty()) problems << "no blank line after WEBVTT";
  static const QRegularExpression timing("^((?:[0-9]{2,}:)?[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}) --> "
                                         "((?:[0-9]{2,}:)?[0-5][0-9]:[0-5][0-9]\\.[0-9]{3})$");
  static const QRegularExpression reference("&(amp|lt|gt|nbsp|lrm|rlm|#[0-9]+|#x[0-9a-fA-F]+);");
  auto ms = [](const QString& aTime) {
    const QStringList parts = aTime.split(':');
    qint64 value = 0;
    for (int i = 0; i + 1 < parts.size(); ++i)
      value = value * 60 + parts[i].toLongLong();
    return value * 60000 + qint64(parts.last().toDouble() * 1000 + 0.5);
  };
  qint64 lastStart = -1;
  QSet<QString> ids;
  int i = 2;
  while (i < lines.size()) {
    if (lines[i].isEmpty()) {
      ++i;
      continue;
    }
    QString line = lines[i];
    if (!line.contains("-->")) {
      if (ids.contains(line)) problems << "identifier twice: " + line;
      ids.insert(line);
      if (++i >= lines.size()) break;
      line = lines[i];
    }
    const QRegularExpressionMatch m = timing.match(line);
    if (!m.hasMatch()) {
      problems << "bad timing line: " + line;
    } else {
      const qint64 start = ms(m.captured(1)), end = ms(m.captured(2));
      if (end <= start) problems << "a cue that does not end after it starts: " + line;
      if (start < lastStart) problems << "a cue before the one above it: " + line;
      lastStart = start;
    }
    for (++i; i < lines.size() && !lines[i].isEmpty(); ++i) {
      const QString payload = lines[i];
      if (payload.contains("-->")) problems << "\"-->\" in a cue: " + payload;
      if (payload.contains('<')) problems << "a tag in a cue: " + payload;
      if (payload.trimmed().isEmpty()) problems << "a blank line in a cue";
      QString rest = payload;
      rest.remove(reference);
      if (rest.contains('&')) problems << "a bare & in a cue: " + payload;
    }
  }
  return problems;
}

TEST(MmrkPlayers, WebVttIsStrictlyWellFormed) {
  // The checker first: it finds what it is for.
  const char* broken[] = {
      "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n\n00:00:00.500 --> 00:00:03.000\nB\n",
      "WEBVTT\n\n00:00:01.000 --> 00:00:01.000\nA\n",
      "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA <b>\n",
      "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA & B\n",
      "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n \n",
      "WEBVTT\n\nx\n00:00:01.000 --> 00:00:02.000\nA\n\nx\n00:00:03.000 --> 00:00:04.000\nB\n",
      "WEBVTT\n\n0:00:01.000 --> 00:00:02.000\nA\n",
      "WEBVTT\n00:00:01.000 --> 00:00:02.000\nA\n",
  };
  for (const char* sample : broken)
    EXPECT_FALSE(StrictVttProblems(sample).isEmpty()) << sample;

  TFixture fixture;
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  for (const char* format : {"webvtt-chapters", "webvtt-notes"}) {
    SCOPED_TRACE(format);
    const QByteArray vtt = fixture.Export(format);
    EXPECT_EQ(StrictVttProblems(vtt), QStringList()) << vtt.toStdString();
    if (ffprobe.isEmpty()) continue;
    // ffprobe reads the same cues at the same times.
    const QString file = fixture.dir.filePath(QString(format) + ".vtt");
    WriteBytes(file, vtt);
    const TProgramRun probe =
        RunProgram(ffprobe, {"-v", "error", "-show_packets", "-of", "json", file});
    ASSERT_EQ(probe.code, 0) << probe.err.toStdString();
    QStringList starts;
    for (const QJsonValue& packet :
         QJsonDocument::fromJson(probe.out).object()["packets"].toArray())
      starts << packet["pts_time"].toString();
    const QStringList expected = QString(format) == "webvtt-chapters"
                                     ? QStringList{"0.000000", "2.500000", "5.000000"}
                                     : QStringList{"0.500000", "1.000000"};
    EXPECT_EQ(starts, expected) << probe.out.toStdString();
  }
  // The notes' cue texts: the name, the text without its blank lines, then the links.
  const QString notes = QString::fromUtf8(fixture.Export("webvtt-notes"));
  EXPECT_TRUE(notes.contains("note-2\n00:00:01.000 --> 00:00:01.001\nNota &amp; &lt;1&gt;\n"
                             "Primeira linha\nÚltima --&gt; linha\n"))
      << notes.toStdString();
  EXPECT_TRUE(
      notes.contains("Site: https://example.org/?a=1&amp;b=2\nMarca: Outra@X.mmrk#mark=Início\n"))
      << notes.toStdString();
}

} // namespace

} // namespace od
