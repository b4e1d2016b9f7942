// mmrk new: a project made from a chapter list in each format it reads, written as the script
// store writes projects, accepted by the player's checks, and the inputs it refuses, by line.
// Then round trips: export, new from the export, export again, and the two exports agree.

#include "MmrkRun.h"
#include "NewProject.h"
#include "common/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace od {

namespace {

// A folder with a 10-second media file, "Aula 1.mp4".
struct TMediaFolder {
  QTemporaryDir dir;
  QString media;
  TMediaFolder(const QString& aName = QStringLiteral("Aula 1"),
               const QString& aMedia = QStringLiteral("clip10.mp4")) {
    media = dir.filePath(aName + ".mp4");
    QFile::copy(TestMedia(aMedia), media);
  }
  QString Chapters(const QByteArray& aBytes, const QString& aName = QStringLiteral("cap.txt")) {
    WriteBytes(dir.filePath(aName), aBytes);
    return dir.filePath(aName);
  }
};

struct TMarkRead {
  QString name;
  int ini, fim;
  bool operator==(const TMarkRead&) const = default;
};
void PrintTo(const TMarkRead& aMark, std::ostream* aOut) {
  *aOut << aMark.name.toStdString() << " " << aMark.ini << "-" << aMark.fim;
}

// The project as the player reads it (through show --json): its marks, and the default group
// with its play list.
struct TProjectRead {
  QList<TMarkRead> marks;
  QString group;
  QStringList playList;
};
TProjectRead ReadBack(const QString& aProject) {
  const TMmrkRun run = RunTool({"show", "--json", aProject});
  EXPECT_EQ(run.code, meOk) << run.Err().toStdString();
  const QJsonObject root = QJsonDocument::fromJson(run.out).object();
  TProjectRead read;
  for (const QJsonValue& mark : root["marks"].toArray())
    read.marks.append(
        {mark["name"].toString(), mark["pointIni"].toInt(), mark["pointFim"].toInt()});
  read.group = root["defaultGroup"].toString();
  for (const QJsonValue& group : root["groups"].toArray())
    if (group["default"].toBool())
      for (const QJsonValue& name : group["marks"].toArray())
        read.playList << name.toString();
  return read;
}

TEST(MmrkNew, ReadsEveryChapterFormat) {
  struct TCase {
    const char* format;
    QByteArray input;
    QList<TMarkRead> marks; // -1 as an end: the media's length
  } cases[] = {
      {"timestamp lines",
       "\xEF\xBB\xBF"
       "0:00 Abertura\r\n\r\n0:03   Exercício, com vírgula  \n00:07 Até o fim\n",
       {{"Abertura", 0, 3000}, {"Exercício, com vírgula", 3000, 7000}, {"Até o fim", 7000, -1}}},
      {"timestamp lines", "0:00:00 A\n0:00:04 B\n", {{"A", 0, 4000}, {"B", 4000, -1}}},
      {"WebVTT",
       "WEBVTT - capítulos\nKind: chapters\n\nNOTE um comentário\n\n"
       "um\n00:00.000 --> 00:02.500 align:start\nPerguntas &amp; &lt;respostas&gt;\n\n"
       "00:00:02.500 --> 00:00:02.500\nSem <b>duração</b>\n\n"
       "00:00:04.000 --> 00:00:09.999\nDuas\nlinhas\n",
       {{"Perguntas & <respostas>", 0, 2500},
        {"Sem duração", 2500, 2500},
        {"Duas linhas", 4000, 9999}}},
      {"ffmetadata",
       ";FFMETADATA1\ntitle=Aula\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\n"
       "title=Ponto\\; e \\# sem igual\n# comentário\n[CHAPTER]\nTIMEBASE=1/90000\n"
       "START=135000\nEND=270000\ntitle=Barra \\\\ e\\\n quebra\n[STREAM]\ntitle=x\n"
       "[CHAPTER]\nSTART=5000000000\ntitle=Sem fim, base de nanossegundos\n",
       {{"Ponto; e # sem igual", 0, 1500},
        {"Barra \\ e  quebra", 1500, 3000}, // a line break becomes a space
        {"Sem fim, base de nanossegundos", 5000, -1}}},
      {"Matroska chapters",
       "<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\"> -->\n"
       "<Chapters>\n  <EditionEntry>\n    <ChapterAtom>\n"
       "      <ChapterTimeStart>00:00:00.000000000</ChapterTimeStart>\n"
       "      <ChapterTimeEnd>00:00:01.234567890</ChapterTimeEnd>\n"
       "      <ChapterDisplay><ChapterString>Início &amp; fim</ChapterString>"
       "<ChapterLanguage>por</ChapterLanguage></ChapterDisplay>\n"
       "      <ChapterDisplay><ChapterString>Start</ChapterString></ChapterDisplay>\n"
       "      <ChapterAtom><ChapterTimeStart>00:00:00.5</ChapterTimeStart></ChapterAtom>\n"
       "    </ChapterAtom>\n"
       "    <ChapterAtom><ChapterTimeStart>00:00:02</ChapterTimeStart>"
       "<ChapterFlagHidden>1</ChapterFlagHidden>"
       "<ChapterDisplay><ChapterString>Escondido</ChapterString></ChapterDisplay></ChapterAtom>\n"
       "    <ChapterAtom><ChapterTimeStart>00:00:03.000</ChapterTimeStart>"
       "<ChapterDisplay><ChapterString>Até o fim</ChapterString></ChapterDisplay></ChapterAtom>\n"
       "  </EditionEntry>\n  <EditionEntry><ChapterAtom><ChapterTimeStart>00:00:00"
       "</ChapterTimeStart><ChapterDisplay><ChapterString>Outra edição</ChapterString>"
       "</ChapterDisplay></ChapterAtom></EditionEntry>\n</Chapters>\n",
       {{"Início & fim", 0, 1235}, {"Até o fim", 3000, -1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    TMediaFolder folder;
    const QString chapters = folder.Chapters(c.input);
    const TMmrkRun run = RunTool({"new", folder.media, "--from", chapters});
    ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
    const QString project = folder.dir.filePath("Aula 1@chapters.mmrk");
    EXPECT_EQ(run.Out(), "wrote \"" + project + "\": " + QString::number(c.marks.size()) +
                             " mark(s) from \"" + chapters + "\" (" + c.format +
                             "), default group \"chapters\"\n");
    const TProjectRead read = ReadBack(project);
    ASSERT_EQ(read.marks.size(), c.marks.size());
    QStringList names;
    for (int i = 0; i < c.marks.size(); ++i) {
      TMarkRead expected = c.marks[i];
      names << expected.name;
      if (expected.fim == -1) {
        // The end of the media, as libvlc tells it: 10 s and a little.
        EXPECT_GE(read.marks[i].fim, 9900);
        EXPECT_LE(read.marks[i].fim, 10200);
        expected.fim = read.marks[i].fim;
      }
      EXPECT_EQ(read.marks[i], expected);
    }
    EXPECT_EQ(read.group, "chapters");
    EXPECT_EQ(read.playList, names);
    // What it wrote is a project the player opens as it is, and the script store's own writing:
    // normalising it changes no byte.
    const TMmrkRun check = RunTool({"check", project});
    EXPECT_EQ(check.code, meOk) << check.Out().toStdString();
    EXPECT_EQ(RunTool({"normalize", project}).out, ReadBytes(project));
  }
}

// Each refusal names the line at fault; nothing is written.
TEST(MmrkNew, RefusesWhatItCannotReadByLine) {
  struct TCase {
    QByteArray input;
    int line;
    const char* said;
  } cases[] = {
      {"0:00 A\n0:02 B\n0:01 C\n", 3,
       "out of order: it starts (00:00:01.000) before the chapter "
       "of line 2 (00:00:02.000)"},
      {"0:00 A\nIntrodução\n", 2, "\"Introdução\" is no timestamp line"},
      {"0:00 A\n0:75 B\n", 2, "the seconds go past 59"},
      {"0:00 A\n1:60:00 B\n", 2, "the minutes go past 59"},
      {"0:00 A\n0:09 B\n0:11 Depois do fim\n", 3,
       "starts (00:00:11.000) after the end of the media"},
      {"0:00 A\n0:01 B\n0:02 \xE7\xE3o\n", 3, "not UTF-8"},
      {"WEBVTT\n\n00:00.000 --> 00:05.000\nA\n\n00:04.000 --> 00:06.000\nB\n", 6,
       "inside the chapter of line 3 (00:00:00.000 - 00:00:05.000): chapters may not overlap"},
      {"WEBVTT\n\n00:00.000 --> 00:05.000\nA\n\n00:06.000 --> 00:05.500\nB\n", 6,
       "ends (00:00:05.500) before it starts"},
      {"WEBVTT\n\n00:00:00.000 -> 00:00:05.000\nA\n", 3, "a cue without its timings"},
      {"WEBVTT\n\n0:00.000 --> 00:05.000\nA\n", 3, "not HH:MM:SS.mmm"},
      {"WEBVTT\n\n00:00.000 --> 00:05.000\n\n", 3, "a chapter without a name"},
      {"WEBVT\n\n00:00.000 --> 00:05.000\nA\n", 1, "is no timestamp line"},
      {";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nEND=10\ntitle=A\n", 2, "without its START"},
      {";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/0\nSTART=0\n", 3, "TIMEBASE"},
      {";FFMETADATA1\n[CHAPTER]\nSTART=x\n", 3, "START is no whole number"},
      {"<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterTimeStart>0:0</ChapterTimeStart>\n"
       "</ChapterAtom></EditionEntry></Chapters>\n",
       4, "ChapterTimeStart is not"},
      {"<Chapters>\n<EditionEntry>\n<ChapterAtom>\n</EditionEntry>\n", 4, "tag mismatch"},
      {"<Edition/>\n", 1, "start with <Chapters>"},
      // Names a project file cannot hold.
      {"0:00 A\n0:01 Aula@2\n", 2, "the name \"Aula@2\" cannot be held by a project file"},
      {"0:00 A\n0:01 B\n0:02 x|y\n", 3, "the name \"x|y\" cannot be held"},
      {"0:00 A = B\n", 1, "the name \"A = B\" cannot be held"},
      {"0:00 A <Key x\n", 1, "the name \"A <Key x\" cannot be held"},
      {"", 0, "no chapters in it (read as timestamp lines)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    TMediaFolder folder;
    const QString chapters = folder.Chapters(c.input);
    const TMmrkRun run = RunTool({"new", folder.media, "--from", chapters});
    EXPECT_EQ(run.code, meUnreadable);
    const QString prefix = "mmrk: cannot read \"" + chapters + "\": ";
    EXPECT_TRUE(run.Err().startsWith(prefix + (c.line ? QString("line %1: ").arg(c.line) : "")))
        << run.Err().toStdString();
    EXPECT_TRUE(run.Err().contains(c.said)) << run.Err().toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files),
              QStringList({"Aula 1.mp4", "cap.txt"}));
  }
}

TEST(MmrkNew, NeverReplacesAProjectWithoutForce) {
  TMediaFolder folder;
  const QString chapters = folder.Chapters("0:00 Um\n0:05 Dois\n");
  const QString project = folder.dir.filePath("Aula 1@chapters.mmrk");
  WriteBytes(project, "antigo");
  const TMmrkRun refused = RunTool({"new", folder.media, "--from", chapters});
  EXPECT_EQ(refused.code, meNotWritten);
  EXPECT_TRUE(refused.Err().contains("exists: give --force to replace it"))
      << refused.Err().toStdString();
  EXPECT_EQ(ReadBytes(project), "antigo");

  const TMmrkRun forced = RunTool({"new", folder.media, "--from", chapters, "--force"});
  EXPECT_EQ(forced.code, meOk) << forced.Err().toStdString();
  EXPECT_EQ(ReadBack(project).marks.size(), 2);
  EXPECT_EQ(RunTool({"check", project}).code, meOk);
  // Replaced, not merged: nothing of the old file is left.
  EXPECT_FALSE(ReadBytes(project).contains("antigo"));
}

// The name of the project: after the media and the mark set, and only one the player opens
// with that media beside it.
TEST(MmrkNew, NamesTheProjectSoThePlayerFindsItsMedia) {
  TMediaFolder folder;
  const QString chapters = folder.Chapters("0:00 Um\n0:00 um\n0:05 UM\n0:06 Um (2)\n");
  const TMmrkRun named = RunTool({"new", folder.media, "--from", chapters, "--name", "Resumo"});
  ASSERT_EQ(named.code, meOk) << named.Err().toStdString();
  const TProjectRead read = ReadBack(folder.dir.filePath("Aula 1@Resumo.mmrk"));
  EXPECT_EQ(read.group, "Resumo");
  // Names taken twice (ASCII case aside, as the file's headers compare them) are numbered.
  EXPECT_EQ(read.playList, QStringList({"Um", "um (3)", "UM (4)", "Um (2)"}));
  EXPECT_TRUE(named.Err().contains("line 2: the name \"um\" is taken (line 1): the mark is named "
                                   "\"um (3)\""))
      << named.Err().toStdString();

  const QString other = folder.dir.filePath("Aula 1@Completo.mmrk");
  EXPECT_EQ(RunTool({"new", folder.media, "--from", chapters, "-o", other}).code, meOk);
  EXPECT_EQ(ReadBack(other).group, "Completo");
  EXPECT_EQ(RunTool({"check", other}).code, meOk);

  struct TCase {
    QStringList args; // after MEDIA
    int code;
    const char* said;
  } cases[] = {
      {{"--from", chapters, "--name", "a.b"}, meUsage, "cannot name a project and its group"},
      {{"--from", chapters, "--name", "a@b"}, meUsage, "cannot name a project and its group"},
      {{"--from", chapters, "--name", "a=b"}, meUsage, "cannot name a project and its group"},
      {{"--from", chapters, "-o", folder.dir.filePath("Outro@X.mmrk")},
       meNotWritten,
       "would look for its media at"},
      {{"--from", chapters, "-o", folder.dir.filePath("a@b@c.mmrk")},
       meNotWritten,
       "Inconsistencia"},
      {{}, meUsage, "--from FILE"},
      {{"--from", chapters, "--frmo", "x"}, meUsage, "unknown option \"--frmo\""},
      // "Aula 1@" and ".mmrk" around 300 letters: a name no file system holds; the bytes
      // count, not the letters (125 of two bytes each).
      {{"--from", chapters, "--name", QString(300, u'N')},
       meNotWritten,
       "the project's file name would be 312 bytes long, and a file name holds at most 255"},
      {{"--from", chapters, "-o", folder.dir.filePath("Aula 1@" + QString(125, u'É') + ".mmrk")},
       meNotWritten,
       "would be 262 bytes long"},
      {{"--from", folder.dir.filePath("nada.txt")}, meUnreadable, "no such file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TMmrkRun run = RunTool(QStringList{"new", folder.media} + c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(run.Err().contains(c.said)) << run.Err().toStdString();
  }
  // A media name the player cannot tell from a project's: refused, nothing written.
  const QString dotted = folder.dir.filePath("Aula.1.mp4");
  QFile::copy(folder.media, dotted);
  const TMmrkRun run = RunTool({"new", dotted, "--from", chapters});
  EXPECT_EQ(run.code, meNotWritten);
  EXPECT_FALSE(QFileInfo::exists(folder.dir.filePath("Aula.1@chapters.mmrk")));
  EXPECT_EQ(RunTool({"new", folder.dir.filePath("Nada.mp4"), "--from", chapters}).code,
            meUnreadable);
}

// A name taken many times is numbered in order, skipping the numbers a name already holds,
// whatever the name itself holds ("%2" included).
TEST(MmrkNew, NamesTakenManyTimesAreNumberedInOrder) {
  TMediaFolder folder;
  QByteArray vtt = "WEBVTT\n";
  QStringList names;
  auto cue = [&](int aMs, const QString& aName) {
    const QByteArray time = QString("00:00:%1.%2")
                                .arg(aMs / 1000, 2, 10, QChar(u'0'))
                                .arg(aMs % 1000, 3, 10, QChar(u'0'))
                                .toUtf8();
    vtt += "\n" + time + " --> " + time + "\n" + aName.toUtf8() + "\n";
  };
  cue(0, "Intro (5)");
  cue(1, "50%2 off");
  cue(2, "50%2 off");
  for (int i = 0; i < 600; ++i)
    cue(10 + i, i % 2 ? "intro" : "Intro");
  const QString chapters = folder.Chapters(vtt);
  const TMmrkRun run = RunTool({"new", folder.media, "--from", chapters});
  ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
  QStringList expected{"Intro (5)", "50%2 off", "50%2 off (2)", "Intro"};
  for (int i = 1, n = 2; i < 600; ++i, ++n) {
    if (n == 5) ++n;
    expected << QString("%1 (%2)").arg(i % 2 ? "intro" : "Intro").arg(n);
  }
  EXPECT_EQ(ReadBack(folder.dir.filePath("Aula 1@chapters.mmrk")).playList, expected);
  EXPECT_TRUE(run.Err().contains("line 9: the name \"50%2 off\" is taken (line 6): the mark is "
                                 "named \"50%2 off (2)\""))
      << run.Err().left(400).toStdString();
  EXPECT_EQ(run.Err().count("is taken"), 600);
}

// The fewest bytes a project takes is never more than what the store writes for it, and not far
// below it: names short and long, accented, beyond Windows-1252 (a UTF-8 file), taken twice,
// past one hour, and many of them.
TEST(MmrkNew, TheLeastSizeOfAProjectIsNoMoreThanItsFile) {
  struct TCase {
    const char* what;
    QByteArray input;
    const char* media;
  };
  QByteArray many = "WEBVTT\n";
  for (int i = 0; i < 2000; ++i)
    many += QString("\n00:00:%1.%2 --> 00:00:%1.%2\nNome %3\n")
                .arg(i / 1000, 2, 10, QChar(u'0'))
                .arg(i % 1000, 3, 10, QChar(u'0'))
                .arg(i)
                .toUtf8();
  const TCase cases[] = {
      {"short", "0:00 A\n0:05 B\n", "clip10.mp4"},
      {"accents and a long name", "0:00 Introdução\n0:05 " + QByteArray(5000, 'x') + "\n",
       "clip10.mp4"},
      {"beyond Windows-1252", "0:00 Ωμέγα\n0:05 日本語 ✓\n", "clip10.mp4"},
      {"taken twice", "0:00 Um\n0:01 Um\n0:02 Um\n", "clip10.mp4"},
      {"past one hour", "0:00:00 Início\n1:00:00 Depois da hora\n1:01:00 Fim\n", "hour.mp4"},
      {"many", many, "clip10.mp4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMediaFolder folder(QStringLiteral("Aula 1"), QString::fromUtf8(c.media));
    const TMmrkRun run = RunTool({"new", folder.media, "--from", folder.Chapters(c.input)});
    ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
    const QString project = folder.dir.filePath("Aula 1@chapters.mmrk");
    QStringList names;
    for (const TMarkRead& mark : ReadBack(project).marks)
      names << mark.name;
    const qint64 least = LeastProjectBytes(names);
    const qint64 size = QFileInfo(project).size();
    EXPECT_LE(least, size);
    // What it leaves out: the notice, the project section and the group, numbers longer than
    // one digit, and the bytes a character takes beyond one in UTF-8.
    const bool utf8 = ReadBytes(project).startsWith("\xEF\xBB\xBF");
    EXPECT_LT(size - least, 1000 + 25 * names.size() + (utf8 ? 2 * least : 0))
        << size << " " << least;
  }
}

// A project past the size limit on project files is refused before anything is written, saying
// so: the store never makes it (for a million chapters that took minutes and gigabytes, and
// then failed for another reason).
TEST(MmrkNew, AProjectPastTheSizeLimitIsRefusedBeforeItIsMade) {
  TMediaFolder folder;
  // 400 chapters of 60,000 characters: each name stands three times in the project.
  QByteArray vtt = "WEBVTT\n";
  for (int i = 0; i < 400; ++i)
    vtt +=
        QString("\n00:00:00.%1 --> 00:00:00.%1\n%2 ").arg(i, 3, 10, QChar(u'0')).arg(i).toUtf8() +
        QByteArray(60000, 'n') + "\n";
  ASSERT_LT(vtt.size(), MaxProjectFileSize);
  const QString chapters = folder.Chapters(vtt, "grande.vtt");
  const TMmrkRun run = RunTool({"new", folder.media, "--from", chapters});
  EXPECT_EQ(run.code, meNotWritten);
  const QRegularExpressionMatch said =
      QRegularExpression("^mmrk: nothing written: the project would be at least ([0-9]+) bytes, "
                         "past the limit of 64 MB \\(67108864 bytes\\) on a project file: the "
                         "player would not open it\n$")
          .match(run.Err());
  ASSERT_TRUE(said.hasMatch()) << run.Err().toStdString();
  // Three times the names' 24 million characters, and a little more.
  EXPECT_GT(said.captured(1).toLongLong(), 72000000);
  EXPECT_LT(said.captured(1).toLongLong(), 72300000);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files),
            QStringList({"Aula 1.mp4", "grande.vtt"}));
}

// Blanks around a name are the author's where the format carries them: WebVTT (a line break
// inside a cue becomes one space, with the blanks beside it), ffmetadata (as ffmpeg keeps
// them) and Matroska chapters (less the layout of an indented file); timestamp lines cannot
// tell them from the blanks that part a time from its name.
TEST(MmrkNew, BlanksAroundNamesAreKeptWhereTheFormatCarriesThem) {
  const QStringList names{" Intro ", "\tCom tab", "Fim  "};
  TProjectSpec spec;
  spec.marks = {
      {names[0], 0, 2000}, {names[1], 2000, 4000}, {names[2], 4000, 6000}, {"Meio", 6000, 7000}};
  spec.groups = {PlayList({names[0], names[1], names[2], "Meio"})};
  const QStringList trimmed{"Intro", "Com tab", "Fim", "Meio"};
  struct TCase {
    const char* format;
    QStringList names;
  } cases[] = {
      {"webvtt-chapters", {names[0], names[1], names[2], "Meio"}},
      {"ffmetadata", {names[0], names[1], names[2], "Meio"}},
      {"timestamps", trimmed},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    QTemporaryDir first;
    TMediaFolder second(QStringLiteral("Aula"));
    QFile::copy(TestMedia("clip10.mp4"), first.filePath("Aula.mp4"));
    const QString original = WriteProject(first.filePath("Aula@Aula.mmrk"), spec);
    const TMmrkRun exported = RunTool({"export", original, "--to", c.format});
    ASSERT_EQ(exported.code, meOk) << exported.Err().toStdString();
    const TMmrkRun made = RunTool({"new", second.media, "--from", second.Chapters(exported.out)});
    ASSERT_EQ(made.code, meOk) << made.Err().toStdString();
    EXPECT_EQ(ReadBack(second.dir.filePath("Aula@chapters.mmrk")).playList, c.names)
        << exported.out.toStdString();
  }
  struct TInput {
    QByteArray input;
    QStringList names;
  } inputs[] = {
      {"WEBVTT\n\n00:00.000 --> 00:01.000\n  Duas  \n  linhas  \n\n"
       "00:01.000 --> 00:02.000\n&#32;Ref&#x20;\n",
       {"  Duas linhas  ", " Ref "}},
      {";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=  A \\\n\n", {"  A  "}},
      {"<Chapters><EditionEntry>"
       "<ChapterAtom><ChapterTimeStart>00:00:00</ChapterTimeStart><ChapterTimeEnd>00:00:01"
       "</ChapterTimeEnd><ChapterDisplay><ChapterString> Um </ChapterString></ChapterDisplay>"
       "</ChapterAtom>\n"
       "<ChapterAtom><ChapterTimeStart>00:00:01</ChapterTimeStart><ChapterTimeEnd>00:00:02"
       "</ChapterTimeEnd><ChapterDisplay><ChapterString>\n        Indentado\n      "
       "</ChapterString></ChapterDisplay></ChapterAtom>\n"
       "</EditionEntry></Chapters>\n",
       {" Um ", "Indentado"}},
  };
  for (const TInput& in : inputs) {
    SCOPED_TRACE(in.input.toStdString());
    TMediaFolder folder;
    const TMmrkRun run = RunTool({"new", folder.media, "--from", folder.Chapters(in.input)});
    ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
    EXPECT_EQ(ReadBack(folder.dir.filePath("Aula 1@chapters.mmrk")).playList, in.names);
  }
}

// A character reference is read in a cue however many "&" and digits the cue holds around it.
TEST(MmrkNew, WebVttReferencesAreReadInAnyNumber) {
  struct TCase {
    QByteArray cue;
    QString name;
  } cases[] = {
      {"&amp;&lt;&gt;", "&<>"},
      {"&#38;&#x26;&#X26;", "&&&"},
      {"&#0000065;&#x00000042;", "AB"},
      {"&;&amp", "&;&amp"},
      {"a & b &amp; c", "a & b & c"},
      {"&&&&amp;", "&&&&"},
      {"&#1114112;&#x110000;&#xD800;&#0;&#x;&#12a;", "&#1114112;&#x110000;&#xD800;&#0;&#x;&#12a;"},
      {"&#x1F600;", "\U0001F600"},
      {QByteArray(100000, '&') + "fim", QString(100000, u'&') + "fim"},
      {"&" + QByteArray(100000, '#') + ";", "&" + QString(100000, u'#') + ";"},
      {"&#" + QByteArray(100000, '0') + "65;", "A"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cue.left(80).toStdString());
    TMediaFolder folder;
    const QString chapters = folder.Chapters("WEBVTT\n\n00:00.000 --> 00:01.000\n" + c.cue + "\n");
    const TMmrkRun run = RunTool({"new", folder.media, "--from", chapters});
    ASSERT_EQ(run.code, meOk) << run.Err().left(300).toStdString();
    EXPECT_EQ(ReadBack(folder.dir.filePath("Aula 1@chapters.mmrk")).playList, QStringList{c.name});
  }
}

// A project of any name, in UTF-8 with its byte-order mark when Windows-1252 cannot hold a name
// (as the script store saves such a project).
QString WriteAnyProject(const QString& aPath, const TProjectSpec& aSpec) {
  QString text = ProjectLines(ProjectNameOf(aPath), aSpec).join("\r\n") + "\r\n";
  QByteArray bytes;
  if (!EncodeCp1252(text, bytes)) bytes = EncodeText(text, TTextEncoding::Utf8Bom);
  WriteBytes(aPath, bytes);
  return aPath;
}

// export, new from what it wrote, export again: the same text. The table holds what each format
// must carry (accents, commas, quotes, escapes), a play list out of time order, times past one
// hour, marks of no length and gaps; timestamps keep only the starts to the second, WebVTT
// leaves marks of no length out, and the round trip still agrees.
TEST(MmrkNew, RoundTrips) {
  struct TRow {
    const char* what;
    QList<TMarkSpec> marks;
    QStringList playList;
    const char* media;
  } rows[] = {
      {"accents, commas and quotes",
       {{"Introdução", 0, 2000},
        {"Parte 1, \"a\" & 'b'", 2000, 4500},
        {"<Conclusão> --> fim; #2 \\ 100%", 4500, 9000},
        {"Ελληνικά 日本語 ✓", 9000, 9500}},
       {"Introdução", "Parte 1, \"a\" & 'b'", "<Conclusão> --> fim; #2 \\ 100%",
        "Ελληνικά 日本語 ✓"},
       "clip10.mp4"},
      {"a play list out of time order, with gaps",
       {{"Terceiro", 6000, 7250}, {"Primeiro", 250, 1999}, {"Segundo", 3001, 5000}},
       {"Segundo", "Terceiro", "Primeiro"},
       "clip10.mp4"},
      {"past one hour",
       {{"Início", 0, 1800000},
        {"Meio", 1800000, 3599500},
        {"Depois da hora", 3599500, 3661250},
        {"Fim", 3661250, 3720000}},
       {"Início", "Meio", "Depois da hora", "Fim"},
       "hour.mp4"},
      {"marks of no length",
       {{"Zero", 3000, 3000}, {"Depois", 3000, 5000}, {"Fim zero", 8000, 8000}},
       {"Zero", "Depois", "Fim zero"},
       "clip10.mp4"},
  };
  for (const TRow& row : rows) {
    for (const char* format : {"timestamps", "webvtt-chapters", "ffmetadata"}) {
      SCOPED_TRACE(std::string(row.what) + " / " + format);
      QTemporaryDir first, second;
      TProjectSpec spec;
      spec.marks = row.marks;
      spec.groups = {PlayList(row.playList)};
      QFile::copy(TestMedia(row.media), first.filePath("Aula.mp4"));
      const QString original = WriteAnyProject(first.filePath("Aula@Aula.mmrk"), spec);
      const TMmrkRun e1 = RunTool({"export", original, "--to", format});
      ASSERT_EQ(e1.code, meOk) << e1.Err().toStdString();

      QFile::copy(TestMedia(row.media), second.filePath("Aula.mp4"));
      WriteBytes(second.filePath("lista"), e1.out);
      const TMmrkRun made =
          RunTool({"new", second.filePath("Aula.mp4"), "--from", second.filePath("lista")});
      ASSERT_EQ(made.code, meOk) << made.Err().toStdString() << e1.out.toStdString();
      const QString copy = second.filePath("Aula@chapters.mmrk");
      EXPECT_EQ(RunTool({"check", copy}).code, meOk);
      const TMmrkRun e2 = RunTool({"export", copy, "--to", format});
      EXPECT_EQ(e2.code, meOk);
      EXPECT_EQ(e2.Out(), e1.Out());
    }
  }
}

} // namespace

} // namespace od
