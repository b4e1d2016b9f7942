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
#include <QStandardPaths>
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
    QString said = {};      // on the error output
  } cases[] = {
      {"timestamp lines",
       "\xEF\xBB\xBF"
       "0:00 Abertura\r\n\r\n0:03   Exercício, com vírgula  \n00:07 Até o fim\n",
       {{"Abertura", 0, 3000}, {"Exercício, com vírgula", 3000, 7000}, {"Até o fim", 7000, -1}}},
      {"timestamp lines", "0:00:00 A\n0:00:04 B\n", {{"A", 0, 4000}, {"B", 4000, -1}}},
      // What parts a time from its name is none of the name's.
      {"timestamp lines",
       "0:00 - Abertura\n0:02 \xE2\x80\x93 Meio - e fim\n0:04: Parte: um\n0:06 | Fim\n"
       "0:08 -Hífen\n",
       {{"Abertura", 0, 2000},
        {"Meio - e fim", 2000, 4000},
        {"Parte: um", 4000, 6000},
        {"Fim", 6000, 8000},
        {"-Hífen", 8000, -1}}},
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
      // A video's description: text, then the list (bullets, brackets, separators, parts of a
      // second, a span of two times, a blank line), then text again.
      {"timestamp lines",
       "Neste vídeo, a aula inteira.\nLinks: https://example.org/ às 12:00\n\nCapítulos:\n"
       "0:00 Abertura\n(0:01) - Parte 1\n[0:02.5] \xE2\x80\x93 Parte 2\n"
       "\xE2\x80\xA2 0:04 | Parte 3\n\n0:05: Parte 4\n00:06 - 0:07.250 Parte 5, até 7.25\n"
       "0:08.125 \xE2\x80\x94 Fim\n\nObrigado! Inscreva-se.\n#aula #vídeo\n",
       {{"Abertura", 0, 1000},
        {"Parte 1", 1000, 2500},
        {"Parte 2", 2500, 4000},
        {"Parte 3", 4000, 5000},
        {"Parte 4", 5000, 6000},
        {"Parte 5, até 7.25", 6000, 7250},
        {"Fim", 8125, -1}},
       "mmrk: the chapters are lines 5 to 12; the 5 other line(s) of text around them are left "
       "out\n"},
      {"simple chapters",
       "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Abertura & fim\n\n CHAPTER02=00:00:02,5\n"
       "CHAPTER02NAME=Vírgula  \nCHAPTER10=00:00:04.123456789\nCHAPTER10NAME= Dez\n",
       {{"Abertura & fim", 0, 2500}, {"Vírgula", 2500, 4123}, {" Dez", 4123, -1}}},
      {"ffprobe JSON",
       "{\n  \"chapters\": [\n"
       "    {\"id\": 0, \"time_base\": \"1/1000\", \"start\": 0, \"start_time\": \"0.000000\", "
       "\"end\": 1500, \"end_time\": \"1.500000\", \"tags\": {\"title\": \"Um, \\\"dois\\\"\"}},\n"
       "    {\"id\": 1, \"time_base\": \"1/90000\", \"start\": 135000, \"end\": 270000, "
       "\"tags\": {\"TITLE\": \"Base de 90 kHz\"}},\n"
       "    {\"id\": 2, \"start_time\": \"4.000000\", \"tags\": {\"title\": \"Sem fim\"}}\n"
       "  ]\n}\n",
       {{"Um, \"dois\"", 0, 1500}, {"Base de 90 kHz", 1500, 3000}, {"Sem fim", 4000, -1}}},
      // Play lists: in their order, overlapping, of no length, to the end of the media.
      {"mpv EDL",
       "# mpv EDL v0\n# um comentário\nAula 1.mp4,5,2.5,title=Depois\n"
       "Aula 1.mp4,0,6,title=%13%Antes, e mais;Aula 1.mp4,start=1.25,length=0,title=Vazio\n"
       "file=Aula 1.mp4,start=8,title=Até o fim\n",
       {{"Depois", 5000, 7500},
        {"Antes, e mais", 0, 6000},
        {"Vazio", 1250, 1250},
        {"Até o fim", 8000, -1}}},
      {"XSPF",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<playlist xmlns=\"http://xspf.org/ns/0/\" "
       "xmlns:vlc=\"http://www.videolan.org/vlc/playlist/ns/0/\" version=\"1\">\n"
       "  <title>Lista</title>\n  <trackList>\n"
       "    <track>\n      <location>Aula%201.mp4</location>\n"
       "      <title>Segunda &amp; última</title>\n"
       "      <extension application=\"http://www.videolan.org/vlc/playlist/0\">\n"
       "        <vlc:option>start-time=4.5</vlc:option>\n"
       "        <vlc:option>stop-time=6</vlc:option>\n"
       "      </extension>\n    </track>\n"
       "    <track><location>Aula%201.mp4</location><title>Toda</title></track>\n"
       "  </trackList>\n</playlist>\n",
       {{"Segunda & última", 4500, 6000}, {"Toda", 0, -1}}},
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
    EXPECT_EQ(run.Err(), c.said);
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
      // A description: one list of times, the text around it left out; a second list is
      // refused.
      {"0:00 A\nIntrodução\n0:05 B\n", 3,
       "a second list of times (the first is on lines 1 to 1), with text between them"},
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
      {"WEBVT\n\n00:00.000 --> 00:05.000\nA\n", 3,
       "a WebVTT cue timing (start --> end), and the file does not start with the line WEBVTT"},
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
      // A description where the list cannot be told: two lists, a line that begins like a
      // time and is none, times out of order, a WebVTT cue without its header.
      {"Olá!\n0:00 A\n0:05 B\n\nMais texto.\n\n0:07 C\n", 7,
       "a second list of times (the first is on lines 2 to 3), with text between them"},
      {"Texto\n0:00 A\n1:2 B\n", 3, "\"1:2\" begins the line like a time but is none"},
      {"0:00 A\n10:30am ao vivo\n", 2, "\"10:30am\" begins the line like a time but is none"},
      {"0:00 A\n0:01:02:03 B\n", 2, "\"0:01:02:03\" begins the line like a time but is none"},
      {"0:00.1234 A\n", 1, "\"0:00.1234\" begins the line like a time but is none"},
      {"(0:00 - 0:75) A\n", 1, "the seconds go past 59"},
      {"Capítulos\n\n0:05 A\n0:00 B\n", 4, "out of order"},
      {"0:05.5 A\n0:05 B\n", 2, "out of order"},
      {"0:05 - 0:03 A\n", 1, "the chapter ends (00:00:03.000) before it starts (00:00:05.000)"},
      {"0:00 A\n00:01.000 --> 00:02.000\nB\n", 2, "a WebVTT cue timing"},
      {"Só texto, nenhum tempo.\n", 0, "no chapters in it (read as timestamp lines)"},
      // Simple chapters: a name that is no time's, a time without its name.
      {"CHAPTER01=00:00:00.000\nCHAPTER02NAME=A\n", 2,
       "CHAPTER02NAME= follows CHAPTER01= (line 1): whose name it is cannot be told"},
      {"CHAPTER01=00:00:00.000\nCHAPTER01NAME=A\n\nCHAPTER02=00:00:05.000\n", 4,
       "CHAPTER02= has no CHAPTER02NAME= line after it"},
      {"CHAPTER01=00:00:00.000\nCHAPTER01NAME=A\nCHAPTER02=00:00:01.000\nCHAPTER03=00:00:02\n", 4,
       "the CHAPTER02= of line 3 is not followed by its name (CHAPTER02NAME=)"},
      {"CHAPTER01=0:00\nCHAPTER01NAME=A\n", 1, "the time of CHAPTER01 is not HH:MM:SS.mmm"},
      {"CHAPTER01=00:00:00.000\nCHAPTER01NAME=A\nNOME=B\n", 3, "\"NOME=B\" is no CHAPTERnn="},
      {"CHAPTER01=00:00:00.000\nCHAPTER01NAME=\n", 1, "a chapter without a name"},
      // ffprobe's JSON: each chapter by the line its object starts on.
      {"{\n  \"chapters\": [\n    {\n      \"time_base\": \"1/1000\",\n      \"end\": 5\n    }\n  "
       "]\n}\n",
       3, "a chapter without its start"},
      {"{\"chapters\": [\n {\"time_base\": \"1/1000\", \"start\": 0, \"tags\": {\"title\": "
       "\"A\"}},\n"
       " {\"time_base\": \"1/1000\", \"start\": \"x\", \"tags\": {\"title\": \"B\"}}\n]}\n",
       3, "the chapter's start is neither a whole number in its time_base"},
      {"{\"chapters\": [\n {\"time_base\": \"1/1000\", \"start\": 0, \"tags\": {\"title\": "
       "\"A\"}},\n"
       " {\"time_base\": \"1/1000\", \"start\": 500}\n]}\n",
       3, "a chapter without a name"},
      {"{\n  \"chapters\": [\n    {,}\n  ]\n}\n", 3, "not JSON"},
      {"{\"format\": {}}\n", 1, "JSON without a \"chapters\" list"},
      // mpv's EDL: headers, times that are no seconds, two media files, a length that does not
      // fit, times counted in chapters.
      {"# mpv EDL v0\nAula 1.mp4,0,5,title=A\n!no_chapters\n", 3, "an EDL header"},
      {"# mpv EDL v0\nAula 1.mp4,x,5,title=A\n", 2, "the start is no number of seconds"},
      {"# mpv EDL v0\nAula 1.mp4,0,-5,title=A\n", 2, "the length is no number of seconds"},
      {"# mpv EDL v0\nAula 1.mp4,0,5,title=A\n\nOutra.mp4,5,2,title=B\n", 4,
       "this entry plays \"Outra.mp4\", the one of line 2 plays \"Aula 1.mp4\": the play list "
       "holds more than one media file"},
      {"# mpv EDL v0\nAula 1.mp4,0,5,title=%99%A\n", 2, "a \"%N%\" value whose length"},
      {"# mpv EDL v0\nAula 1.mp4,0,1,timestamps=chapters,title=A\n", 2, "timestamps=chapters"},
      {"# mpv EDL v0\nAula 1.mp4,0,5\n", 2, "a chapter without a name"},
      {"# mpv EDL v0\nAula 1.mp4,0,5,title=A,title=B\n", 2, "title given twice"},
      // XSPF: a track without its location, an option that is no time.
      {"<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>\n<track><title>A</title></track>\n"
       "</trackList></playlist>\n",
       2, "a track without its location"},
      {"<playlist xmlns=\"http://xspf.org/ns/0/\" xmlns:vlc=\"http://www.videolan.org/vlc/playlist/"
       "ns/0/\"><trackList>\n<track><location>Aula%201.mp4</location><title>A</title>\n"
       "<extension application=\"http://www.videolan.org/vlc/playlist/0\"><vlc:option>start-time="
       "meio</vlc:option></extension></track>\n</trackList></playlist>\n",
       2, "the option \"start-time=meio\" gives no number of seconds"},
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

// Chapters as the tools write them: ffmpeg puts ffmetadata chapters into a Matroska and an MP4
// file, mkvmerge puts simple chapters into a Matroska file; ffprobe lists a file's chapters as
// JSON, mkvextract as simple chapters. mmrk new reads each of them, and the media files
// themselves (through libavformat, the media given as its own chapters too), as the same marks.
TEST(MmrkNew, ReadsWhatTheToolsWrite) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  const QString mkvmerge = QStandardPaths::findExecutable("mkvmerge");
  const QString mkvextract = QStandardPaths::findExecutable("mkvextract");
  if (ffmpeg.isEmpty() || ffprobe.isEmpty() || mkvmerge.isEmpty() || mkvextract.isEmpty())
    GTEST_SKIP() << "ffmpeg or mkvtoolnix is not installed (scripts/deps.sh installs them)";
  TMediaFolder folder;
  auto path = [&](const QString& aName) { return folder.dir.filePath(aName); };
  auto run = [&](const QString& aProgram, const QStringList& aArgs) {
    const TProgramRun done = RunProgram(aProgram, aArgs);
    EXPECT_TRUE(done.finished && done.code == 0)
        << aProgram.toStdString() << ": " << done.out.toStdString() << done.err.toStdString();
    return done.out;
  };
  const QString meta = folder.Chapters(";FFMETADATA1\n"
                                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\n"
                                       "title=Abertura & <x>\n"
                                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=7250\n"
                                       "title=Meio\\, 100%\\; #2\n"
                                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=7250\nEND=10000\n"
                                       "title=Até o fim\n",
                                       "meta.txt");
  for (const char* name : {"ffmpeg.mkv", "ffmpeg.mp4"})
    run(ffmpeg, {"-v", "error", "-y", "-i", folder.media, "-i", meta, "-map_metadata", "1",
                 "-codec", "copy", path(name)});
  const QString simple = folder.Chapters("CHAPTER01=00:00:00.000\nCHAPTER01NAME=Abertura & <x>\n"
                                         "CHAPTER02=00:00:03.000\nCHAPTER02NAME=Meio, 100%; #2\n"
                                         "CHAPTER03=00:00:07.250\nCHAPTER03NAME=Até o fim\n",
                                         "simples.txt");
  run(mkvmerge, {"-q", "-o", path("mkvmerge.mkv"), "--chapters", simple, folder.media});
  WriteBytes(path("ffprobe.json"), run(ffprobe, {"-v", "error", "-show_chapters", "-print_format",
                                                 "json", path("ffmpeg.mkv")}));
  run(mkvextract, {path("mkvmerge.mkv"), "chapters", "--simple", path("mkvextract.txt")});

  // The ends the file gives, or the next start, or (-1) the end of the media.
  const QList<TMarkRead> given{
      {"Abertura & <x>", 0, 3000}, {"Meio, 100%; #2", 3000, 7250}, {"Até o fim", 7250, 10000}};
  QList<TMarkRead> open = given;
  open[2].fim = -1;
  struct TCase {
    const char* file;
    QString media; // empty: Aula 1.mp4
    const char* format;
    QList<TMarkRead> marks;
  } cases[] = {
      {"ffmpeg.mkv", {}, "media chapters, Matroska / WebM", given},
      {"ffmpeg.mp4", {}, "media chapters, QuickTime / MOV", open},
      {"mkvmerge.mkv", {}, "media chapters, Matroska / WebM", open},
      {"ffmpeg.mkv", path("ffmpeg.mkv"), "media chapters, Matroska / WebM", given},
      {"ffprobe.json", {}, "ffprobe JSON", given},
      {"mkvextract.txt", {}, "simple chapters", open},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " for " + c.media.toStdString());
    const QString media = c.media.isEmpty() ? folder.media : c.media;
    const QString project =
        QFileInfo(media).path() + "/" + QFileInfo(media).completeBaseName() + "@Lido.mmrk";
    QFile::remove(project);
    const TMmrkRun made = RunTool({"new", media, "--from", path(c.file), "--name", "Lido"});
    ASSERT_EQ(made.code, meOk) << made.Err().toStdString();
    EXPECT_TRUE(made.Out().endsWith(QString(" (%1), default group \"Lido\"\n").arg(c.format)))
        << made.Out().toStdString();
    const TProjectRead read = ReadBack(project);
    ASSERT_EQ(read.marks.size(), c.marks.size());
    for (int i = 0; i < c.marks.size(); ++i) {
      TMarkRead expected = c.marks[i];
      if (expected.fim == -1) {
        EXPECT_GE(read.marks[i].fim, 9900);
        EXPECT_LE(read.marks[i].fim, 10200);
        expected.fim = read.marks[i].fim;
      }
      EXPECT_EQ(read.marks[i], expected);
    }
    EXPECT_EQ(RunTool({"check", project}).code, meOk);
  }

  // A media file without chapters, one whose chapter has no title, and bytes that are neither
  // text nor media: refused, saying which.
  WriteBytes(meta, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\ntitle=Um\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=5000\n");
  run(ffmpeg, {"-v", "error", "-y", "-i", folder.media, "-i", meta, "-map_metadata", "1", "-codec",
               "copy", path("sem-titulo.mkv")});
  WriteBytes(path("binario"), QByteArray("\x01\x02\0\0\x7f", 5).repeated(100));
  // An HLS play list, which a NUL makes no text: FFmpeg would open the file it names (a pipe
  // there would hold mmrk for ever), and is not let.
  WriteBytes(path("lista.m3u8"), QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"
                                            "ffmpeg.mkv\n#EXT-X-ENDLIST\n#") +
                                     '\0' + '\n');
  const struct {
    QString file;
    QString said;
  } refused[] = {
      {folder.media, "no chapters in it (read as media chapters, QuickTime / MOV)"},
      {path("sem-titulo.mkv"), "chapter 2: a chapter without a name"},
      {path("binario"), "it holds NUL bytes, so it is no chapter list; and FFmpeg cannot "
                        "read it as media"},
      {path("lista.m3u8"), "it holds NUL bytes, so it is no chapter list; and it names other "
                           "files to be read with it"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file.toStdString());
    const TMmrkRun made = RunTool({"new", folder.media, "--from", r.file, "--name", "Recusado"});
    EXPECT_EQ(made.code, meUnreadable);
    EXPECT_TRUE(made.Err().startsWith("mmrk: cannot read \"" + r.file + "\": " + r.said))
        << made.Err().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("Aula 1@Recusado.mmrk")));
  }
}

// A play list (mpv's EDL, XSPF) comes back as the same marks in the same order: out of time
// order, overlapping, of no length, with the names each format must escape.
TEST(MmrkNew, PlayListsComeBackAsTheSameMarks) {
  const QList<TMarkSpec> marks{{"Abertura, parte 1", 0, 2500},
                               {"Ação; 100% #2 ! %1", 5000, 7000},
                               {"Fim & \"aspas\" <x> -->", 2500, 4000},
                               {" Brancos ", 3000, 6500},
                               {"Vazia", 8000, 8000},
                               {"Milésimos", 1234, 9876}};
  const QStringList order{"Fim & \"aspas\" <x> -->",
                          "Abertura, parte 1",
                          " Brancos ",
                          "Ação; 100% #2 ! %1",
                          "Vazia",
                          "Milésimos"};
  for (const char* format : {"mpv-edl", "xspf"}) {
    SCOPED_TRACE(format);
    QTemporaryDir dir;
    TProjectSpec spec;
    spec.marks = marks;
    spec.groups = {PlayList(order)};
    const QString original = ProjectWithMedia(dir.path(), "Aula, 1 #2", "Resumo", spec);
    const QString list = dir.filePath("lista");
    ASSERT_EQ(RunTool({"export", original, "--to", format, "-o", list}).code, meOk);
    const TMmrkRun made =
        RunTool({"new", dir.filePath("Aula, 1 #2.mp4"), "--from", list, "--name", "Volta"});
    ASSERT_EQ(made.code, meOk) << made.Err().toStdString() << ReadBytes(list).toStdString();
    EXPECT_TRUE(made.err.isEmpty()) << made.Err().toStdString();
    const TProjectRead read = ReadBack(dir.filePath("Aula, 1 #2@Volta.mmrk"));
    EXPECT_EQ(read.playList, order);
    QList<TMarkRead> expected;
    for (const QString& name : order)
      for (const TMarkSpec& mark : marks)
        if (mark.name == name) expected.append({mark.name, mark.ini, mark.fim});
    EXPECT_EQ(read.marks, expected);

    // The same list for another media file: read for it, and said.
    TMediaFolder other;
    const TMmrkRun moved = RunTool({"new", other.media, "--from", list, "--name", "Outra"});
    ASSERT_EQ(moved.code, meOk) << moved.Err().toStdString();
    EXPECT_EQ(moved.Err(), "mmrk: the play list plays \"" + dir.filePath("Aula, 1 #2.mp4") +
                               "\", not \"" + other.media + "\": its times are taken for \"" +
                               other.media + "\"\n");
    EXPECT_EQ(ReadBack(other.dir.filePath("Aula 1@Outra.mmrk")).marks, expected);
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
      // Timestamps keep the milliseconds of a start off the whole second.
      {"parts of a second, and names of arg() places",
       {{"%1", 0, 1500}, {"Meio %2", 1500, 2250}, {"Fim %L1", 2250, 9999}},
       {"%1", "Meio %2", "Fim %L1"},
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
