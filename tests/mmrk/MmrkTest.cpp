// The mmrk tool over the demo project and small fixtures: what it prints, its exit codes,
// and that it leaves the files it reads alone.

#include "Mmrk.h"

#include "../support/Files.h"
#include "../support/RunnableFiles.h"
#include "common/TextFile.h"
#include "marks/ProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

const QString Demo = QStringLiteral(OD_SOURCE_DIR "/demo/");
const QString DemoProject = Demo + QStringLiteral("Aula 1@Resumo.mmrk");

struct TRun {
  int code = -1;
  QByteArray out, err;
  QString Out() const { return QString::fromUtf8(out); }
  QString Err() const { return QString::fromUtf8(err); }
};

TRun Mmrk(const QStringList& aArgs) {
  TRun run;
  run.code = RunMmrk(aArgs, run.out, run.err);
  return run;
}

// Names and modification times of everything in a folder.
QStringList Listing(const QString& aFolder) {
  QStringList result;
  for (const QFileInfo& info :
       QDir(aFolder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
    result << info.fileName() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
  return result;
}

TEST(Mmrk, ShowJsonGivesTheDemoProjectAsWritten) {
  const QStringList before = Listing(Demo);
  const QByteArray bytes = ReadBytes(DemoProject);
  const TRun run = Mmrk({"show", "--json", DemoProject});
  ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
  EXPECT_EQ(Listing(Demo), before); // nothing written or left beside the file
  EXPECT_EQ(ReadBytes(DemoProject), bytes);

  QJsonParseError error;
  const QJsonObject root = QJsonDocument::fromJson(run.out, &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(root["section"].toString(), "Project@Aula 1");
  EXPECT_EQ(root["mediaFileName"].toString(), "Aula 1");
  EXPECT_EQ(root["mediaFileExt"].toString(), "mp4");
  EXPECT_TRUE(root["hasContent"].isBool());
  EXPECT_EQ(root["defaultGroup"].toString(), "Resumo");

  QStringList marks;
  for (const QJsonValue& mark : root["marks"].toArray()) {
    marks << mark["name"].toString();
    EXPECT_TRUE(mark["pointIni"].isDouble());
    EXPECT_LT(mark["pointIni"].toInt(), mark["pointFim"].toInt());
  }
  EXPECT_EQ(marks, QStringList({"Abertura", "Desenvolvimento", "Exercício", "Conclusão"}));
  const QJsonObject resumo = root["groups"].toArray()[0].toObject();
  EXPECT_EQ(resumo["name"].toString(), "Resumo");
  EXPECT_EQ(resumo["default"].toBool(), true);
  EXPECT_EQ(resumo["marks"].toArray().toVariantList(),
            QVariantList({"Abertura", "Exercício", "Desenvolvimento"})); // not in time order

  QStringList kinds;
  for (const QJsonValue& note : root["notes"].toArray())
    for (const QJsonValue& link : note["links"].toArray()) {
      kinds << link["type"].toString();
      EXPECT_TRUE(link["autoOpen"].isBool());
    }
  EXPECT_EQ(kinds, QStringList({"URL", "FILE", "FOLDER", "MARK"}));
  EXPECT_GE(root["notes"].toArray().size(), 2);
  const QJsonObject mark = root["notes"].toArray()[1].toObject()["links"].toArray()[1].toObject();
  EXPECT_EQ(mark["link"].toString(), "Anexo@Extra.mmrk");
  EXPECT_EQ(mark["markName"].toString(), "Detalhe");
}

TEST(Mmrk, ShowPrintsTheProjectReadably) {
  const TRun run = Mmrk({"show", DemoProject});
  ASSERT_EQ(run.code, meOk);
  for (const char* line :
       {"Section  Project@Aula 1", "Default group  Resumo",
        "  Resumo (default): Abertura, Exercício, Desenvolvimento",
        "      -> MARK \"Detalhe no anexo\": Anexo@Extra.mmrk / mark \"Detalhe\""})
    EXPECT_TRUE(run.Out().split('\n').contains(QString::fromUtf8(line))) << line;
}

TEST(Mmrk, DemoProjectsAreCleanAndNormalised) {
  for (const QString& name :
       {QStringLiteral("Aula 1@Resumo.mmrk"), QStringLiteral("Anexo@Extra.mmrk")}) {
    SCOPED_TRACE(name.toStdString());
    const TRun check = Mmrk({"check", Demo + name});
    EXPECT_EQ(check.code, meOk) << check.Out().toStdString();
    const TRun normalize = Mmrk({"normalize", Demo + name});
    EXPECT_EQ(normalize.code, meOk);
    EXPECT_EQ(normalize.out, ReadBytes(Demo + name));
  }
}

TEST(Mmrk, NormalizeWritesWhatTheStoreSaves) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Aula@X.mmrk");
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
  raw.write("<Section=A>\n<Mult=M>\nlinha\n</Mult>\n<Key=K>\nI|007\n</Key>\n</Section>\n");
  raw.close();
  const QByteArray before = ReadBytes(file);
  const TRun run = Mmrk({"normalize", file});
  ASSERT_EQ(run.code, meOk);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Aula@X.mmrk"}));
  const QString out = QString::fromLatin1(run.out);
  EXPECT_TRUE(out.startsWith("<Section=Quenlar.Advertise>\r\n"));
  EXPECT_TRUE(
      out.contains("<Section=A>\r\n<Key=K>\r\nI|7\r\n</Key>\r\n<Mult=M>\r\nlinha\r\n</Mult>\r\n"))
      << out.toStdString();

  WriteScriptLines(file, {"texto qualquer, sem seções"});
  const TRun none = Mmrk({"normalize", file});
  EXPECT_NE(none.code, meOk);
  EXPECT_TRUE(none.out.isEmpty());
  EXPECT_FALSE(none.err.isEmpty());
}

TEST(Mmrk, CheckReportsWhatWouldNotPlay) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Aula@X.mmrk");
  QFile program(dir.filePath("programa"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  program.setPermissions(program.permissions() | QFile::ExeOwner);
  WriteScriptLines(
      dir.filePath("Outro@Y.mmrk"),
      {"<Section=Mark@Minhas Marcas>", "<Header=Mark@Existe>", "</Header>", "</Section>"});
  auto link = [](const QString& aName, const QString& aTarget, const QString& aMark,
                 const QString& aType) {
    return QStringList{"<Header=Link@" + aName + ">",
                       "<Key=Nome>",
                       "S|" + aName,
                       "</Key>",
                       "<Key=Link>",
                       "S|" + aTarget,
                       "</Key>",
                       "<Key=MarkName>",
                       "S|" + aMark,
                       "</Key>",
                       "<Key=Tipo>",
                       "S|" + aType,
                       "</Key>",
                       "</Header>"};
  };
  QStringList lines{"<Section=Project@Aula>",
                    "<Key=MediaFileExt>",
                    "S|mp4",
                    "</Key>",
                    "</Section>",
                    "<Section=Mark@Minhas Marcas>",
                    "<Header=Mark@A>",
                    "</Header>",
                    "<Header=Grupo@G>",
                    "<Key=Nome>",
                    "S|G",
                    "</Key>",
                    "<Mult=Texto>",
                    "a",
                    "Falta",
                    "</Mult>",
                    "</Header>",
                    "</Section>",
                    "<Section=PointNote@N>",
                    "<Header=Info>",
                    "<Key=PointIni>",
                    "I|2000",
                    "</Key>",
                    "<Key=PointFim>",
                    "I|1000",
                    "</Key>",
                    "</Header>"};
  lines += link("Web", "javascript:alert(1)", "", "URL");
  lines += link("Site", "https://example.org/", "", "URL");
  lines += link("Doc", "Falta.pdf", "", "FILE");
  lines += link("Prog", "programa", "", "FILE");
  lines += link("Pasta", "Slides", "", "FOLDER");
  lines += link("Marca", "Outro@Y.mmrk", "Nenhuma", "MARK");
  lines += link("Boa", "Outro@Y.mmrk", "existe", "MARK");
  lines += link("Sumida", "Sumido@Z.mmrk", "A", "MARK");
  lines += link("Nada", "x", "", "");
  lines += "</Section>";
  WriteScriptLines(file, lines);

  const TRun run = Mmrk({"check", file});
  EXPECT_EQ(run.code, meFindings);
  const QStringList out = run.Out().split('\n', Qt::SkipEmptyParts);
  const char* expected[] = {
      "media file", // Aula.mp4 is not there
      "\"Falta\", which is no mark",
      "ends at 1000 ms, before its start at 2000 ms",
      "link \"Web\"",
      "link \"Doc\"",
      "link \"Prog\"",
      "link \"Pasta\"",
      "link \"Marca\": project",
      "link \"Sumida\"",
      "link \"Nada\"",
  };
  ASSERT_EQ(out.size(), std::size(expected) + 1) << run.Out().toStdString();
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_TRUE(out[qsizetype(i)].contains(QString::fromUtf8(expected[i])))
        << out[qsizetype(i)].toStdString() << " / " << expected[i];
  EXPECT_EQ(out.last(), "10 finding(s)");
}

// A file link to what the desktop would run is a finding, as the player refuses it; one to what
// it shows is none.
TEST(Mmrk, CheckFindsFileLinksTheDesktopWouldRun) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteRunnableFiles(dir));
  QStringList lines{"<Section=Project@Aula>", "<Key=MediaFileExt>", "S|mp4", "</Key>", "</Section>",
                    "<Section=PointNote@N>"};
  for (size_t i = 0; i < std::size(RunnableFiles); ++i)
    lines += QStringList{"<Header=Link@L" + QString::number(i) + ">",
                         "<Key=Nome>",
                         "S|L" + QString::number(i),
                         "</Key>",
                         "<Key=Link>",
                         "S|" + QString::fromUtf8(RunnableFiles[i].name),
                         "</Key>",
                         "<Key=Tipo>",
                         "S|FILE",
                         "</Key>",
                         "</Header>"};
  lines += "</Section>";
  const QString file = dir.filePath("Aula@X.mmrk");
  WriteScriptLines(file, lines);

  const TRun run = Mmrk({"check", file});
  const QStringList links = run.Out().split('\n', Qt::SkipEmptyParts).filter("link \"L");
  int refused = 0;
  for (size_t i = 0; i < std::size(RunnableFiles); ++i) {
    const TRunnableFile& c = RunnableFiles[i];
    SCOPED_TRACE(c.name);
    const QStringList found = links.filter("link \"L" + QString::number(i) + "\": ");
    if (c.verdict == TFileVerdict::fvOpens) {
      EXPECT_EQ(found, QStringList());
      continue;
    }
    ++refused;
    EXPECT_EQ(found.size(), 1);
    if (found.size() != 1) continue;
    EXPECT_TRUE(found[0].contains(c.verdict == TFileVerdict::fvProgram
                                      ? "é um programa e não será executado"
                                      : "é um atalho de aplicativo"))
        << found[0].toStdString();
  }
  EXPECT_EQ(links.size(), refused) << run.Out().toStdString();
}

// The media is a file beside the project: an extension that would make its name lead out of the
// project's folder (a "/"), or cut it short (a NUL), is reported by check, as the player refuses
// such a project, and no play list names the file it leads to. Dots and control characters
// alone still name a file in the folder: only its absence is reported. The folders "Aula.mp4"
// and "Aula." beside the project are what a hostile author ships to let "Aula.mp4/../" lead
// elsewhere.
TEST(Mmrk, CheckAndExportRefuseAMediaExtensionThatLeavesTheFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("fora");
  WriteBytes(dir.filePath("fora/privado.mp4"), "media");
  QDir(dir.path()).mkpath("Aula.mp4");
  QDir(dir.path()).mkpath("Aula.");
  struct TCase {
    QString ext;
    bool refused;
  } cases[] = {
      {"mp4/../fora/privado.mp4", true},
      {"mp4/../../" + QFileInfo(dir.path()).fileName() + "/fora/privado.mp4", true},
      {"/../fora/privado.mp4", true},
      {QString("mp4") + QChar(0) + "/x", true},
      {QString("mp4") + QChar(0), true},
      {"mp4..", false},
      {"..", false},
      {QString("mp4") + QChar(1), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString(c.ext).replace(QChar(0), "\\0").toStdString());
    const QString project = dir.filePath("Aula@X.mmrk");
    WriteScriptLines(project, {"<Section=Project@Aula>",
                               "<Key=MediaFileExt>",
                               "S|" + c.ext,
                               "</Key>",
                               "</Section>",
                               "<Section=Mark@Minhas Marcas>",
                               "<Header=Mark@A>",
                               "<Key=PointIni>",
                               "I|0",
                               "</Key>",
                               "<Key=PointFim>",
                               "I|1000",
                               "</Key>",
                               "</Header>",
                               "<Header=Grupo@G>",
                               "<Key=Default>",
                               "B|1",
                               "</Key>",
                               "<Mult=Texto>",
                               "A",
                               "</Mult>",
                               "</Header>",
                               "</Section>"});
    const TRun check = Mmrk({"check", project});
    EXPECT_EQ(check.code, meFindings) << check.Out().toStdString();
    EXPECT_EQ(check.Out().contains("names no file beside the project"), c.refused)
        << check.Out().toStdString();
    EXPECT_EQ(check.Out().contains(MediaExtMessage()), c.refused);
    EXPECT_EQ(check.Out().contains("is not beside the project"), !c.refused);
    for (const char* format : {"mpv-edl", "xspf"}) {
      SCOPED_TRACE(format);
      const TRun list = Mmrk({"export", project, "--to", format});
      if (c.refused) {
        EXPECT_EQ(list.code, meNotWritten);
        EXPECT_TRUE(list.out.isEmpty()) << list.Out().toStdString();
        EXPECT_TRUE(list.Err().contains("names no file beside the project"))
            << list.Err().toStdString();
      } else {
        EXPECT_EQ(list.code, meOk) << list.Err().toStdString();
      }
      EXPECT_FALSE(list.out.contains("privado")) << list.Out().toStdString();
    }
    // The chapter lists name no media, and stay as they were.
    EXPECT_EQ(Mmrk({"export", project, "--to", "webvtt-chapters"}).code, meOk);
  }
}

// A project that many links point into is read once: every spelling of its path gives the
// answer a fresh read would, mark by mark, and a missing project is missing for each link.
TEST(Mmrk, CheckAnswersEveryLinkIntoOneProjectAsAFreshReadWould) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  WriteScriptLines(dir.filePath("Outro@Y.mmrk"),
                   {"<Section=Mark@Minhas Marcas>", "<Header=Mark@Existe>", "</Header>",
                    "<Header=Mark@Ação>", "</Header>", "</Section>"});
  struct Case {
    const char* target;
    const char* mark;
    const char* finding; // empty: none
  } cases[] = {
      {"Outro@Y.mmrk", "Existe", ""},
      {"./Outro@Y.mmrk", "EXISTE", ""},
      {"sub/../Outro@Y.mmrk", "existe", ""},
      {"Outro@Y.mmrk", "Nenhuma", "has no mark \"Nenhuma\""},
      {"sub/../Outro@Y.mmrk", "Nenhuma", "has no mark \"Nenhuma\""},
      {"Outro@Y.mmrk", "Ação", ""},
      {"./Outro@Y.mmrk", "AÇÃO", "has no mark \"AÇÃO\""}, // accented letters keep their case
      {"Sumido@Z.mmrk", "A", "Arquivo não encontrado"},
      {"./Sumido@Z.mmrk", "A", "Arquivo não encontrado"},
      {"Aula@X.mmrk", "Propria", ""}, // the project itself
  };
  QStringList lines{"<Section=Mark@Minhas Marcas>", "<Header=Mark@Propria>", "</Header>",
                    "</Section>", "<Section=PointNote@N>"};
  for (size_t i = 0; i < std::size(cases); ++i)
    lines += QStringList{"<Header=Link@L" + QString::number(i) + ">",
                         "<Key=Nome>",
                         "S|L" + QString::number(i),
                         "</Key>",
                         "<Key=Link>",
                         "S|" + QString::fromUtf8(cases[i].target),
                         "</Key>",
                         "<Key=MarkName>",
                         "S|" + QString::fromUtf8(cases[i].mark),
                         "</Key>",
                         "<Key=Tipo>",
                         "S|MARK",
                         "</Key>",
                         "</Header>"};
  lines += "</Section>";
  const QString file = dir.filePath("Aula@X.mmrk");
  WriteScriptLines(file, lines);

  const TRun run = Mmrk({"check", file});
  QStringList links = run.Out().split('\n', Qt::SkipEmptyParts).filter("link \"L");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].target + std::string(" / ") + cases[i].mark);
    const QString prefix = "link \"L" + QString::number(i) + "\": ";
    const QStringList found = links.filter(prefix);
    if (*cases[i].finding == 0) {
      EXPECT_EQ(found, QStringList());
    } else {
      ASSERT_EQ(found.size(), 1);
      EXPECT_TRUE(found[0].contains(QString::fromUtf8(cases[i].finding))) << found[0].toStdString();
    }
  }
}

TEST(Mmrk, CheckLooksAtTheNameAsTheProjectListDoes) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    const char* finding; // nullptr: clean
  } cases[] = {
      {"Aula 1@Resumo.mmrk", nullptr},
      {"a@b.c.mmrk", "name check"},
      {"a@b@c.mmrk", "name check"},
      {"Renomeado@R.mmrk", "no section \"Project@Renomeado\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString project = QString::fromUtf8(c.name);
    const QString base = project.left(project.indexOf('@'));
    const QString section = QString(c.name).startsWith("Renomeado") ? "Aula 1" : base;
    WriteScriptLines(dir.filePath(project),
                     {"<Section=Project@" + section + ">", "<Key=MediaFileExt>", "S|mp4", "</Key>",
                      "</Section>"});
    QFile media(dir.filePath(base + ".mp4"));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    media.close();
    const TRun run = Mmrk({"check", dir.filePath(project)});
    if (!c.finding) {
      EXPECT_EQ(run.code, meOk) << run.Out().toStdString();
    } else {
      EXPECT_EQ(run.code, meFindings);
      EXPECT_TRUE(run.Out().contains(c.finding)) << run.Out().toStdString();
    }
  }
}

// The demo lesson cut short, as a broken-off copy leaves it: check says where reading stopped,
// and the file itself is not touched.
TEST(Mmrk, CheckReportsAFileCutShort) {
  QTemporaryDir dir;
  const QString project = dir.filePath("Aula 1@Resumo.mmrk");
  const QByteArray whole = ReadBytes(DemoProject);
  ASSERT_GT(whole.size(), 1500);
  WriteBytes(project, whole.left(1500));
  WriteBytes(dir.filePath("Aula 1.mp4"), "media");
  const QStringList before = Listing(dir.path());
  const TRun run = Mmrk({"check", project});
  EXPECT_EQ(run.code, meFindings);
  const QRegularExpression said("the file is cut short: reading stopped at line (\\d+) of (\\d+)");
  const QRegularExpressionMatch match = said.match(run.Out());
  ASSERT_TRUE(match.hasMatch()) << run.Out().toStdString();
  EXPECT_LE(match.captured(1).toInt(), match.captured(2).toInt());
  EXPECT_EQ(Listing(dir.path()), before);
}

TEST(Mmrk, CommandLineAndUnreadableFiles) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    int code;
    const char* said; // in the output (help) or the error stream
  } cases[] = {
      {{"--help"}, meOk, "Exit codes:"},
      {{"--version"}, meOk, "mmrk " OD_VERSION "\n"},
      {{}, meUsage, "no command"},
      {{"play", "x.mmrk"}, meUsage, "unknown command"},
      {{"show"}, meUsage, "give one FILE"},
      {{"check", "a", "b"}, meUsage, "give one FILE"},
      {{"show", dir.filePath("Falta.mmrk")}, meUnreadable, "no such file"},
      {{"check", dir.filePath("Falta.mmrk")}, meUnreadable, "no such file"},
      {{"normalize", dir.path()}, meUnreadable, "it is a folder"},
      {{"show", "/dev/zero"}, meUnreadable, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TRun run = Mmrk(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE((run.Out() + run.Err()).contains(c.said)) << (run.Out() + run.Err()).toStdString();
  }
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Mmrk, TheProgramPrintsAndExitsAsTheToolDoes) {
  QProcess process;
  process.start(MMRK_PROGRAM, {"show", "--json", DemoProject});
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), meOk);
  EXPECT_EQ(process.readAllStandardOutput(), Mmrk({"show", "--json", DemoProject}).out);
  process.start(MMRK_PROGRAM, {"check", Demo + "Falta.mmrk"});
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), meUnreadable);
  EXPECT_TRUE(process.readAllStandardError().startsWith("mmrk: cannot read"));
}

// What opens but will not play as written: each finding names its mark, note or link.
TEST(Mmrk, CheckReportsTimesNumbersAndSkippedLinks) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Aula@X.mmrk");
  QFile media(dir.filePath("Aula.mp4"));
  ASSERT_TRUE(media.open(QIODevice::WriteOnly));
  media.close();
  auto mark = [](const QString& aName, const QString& aIni, const QString& aFim) {
    return QStringList{"<Header=Mark@" + aName + ">",
                       "<Key=PointIni>",
                       aIni,
                       "</Key>",
                       "<Key=PointFim>",
                       aFim,
                       "</Key>",
                       "</Header>"};
  };
  QStringList lines{
      "<Section=Project@Aula>",      "<Key=MediaFileExt>", "S|mp4", "</Key>", "</Section>",
      "<Section=Mark@Minhas Marcas>"};
  lines += mark("Boa", "I|0", "I|1000");
  lines += mark("Invertida", "I|5000", "I|4000");
  lines += mark("Negativa", "I|-10", "I|1000");
  lines += mark("Enorme", "I|99999999999", "I|1000");
  lines += mark("Fora", "I|3000", "I|2000"); // not in the default group: not reported so
  lines += QStringList{
      "<Header=Grupo@G>", "<Key=Nome>",   "S|G", "</Key>",    "<Key=Default>", "B|1",
      "</Key>",           "<Mult=Texto>", "Boa", "Invertida", "</Mult>",       "</Header>",
      "</Section>"};
  lines += QStringList{"<Section=PointNote@N>",
                       "<Header=Info>",
                       "<Key=Nome>",
                       "S|N",
                       "</Key>",
                       "<Key=PointIni>",
                       "I|-5",
                       "</Key>",
                       "<Key=PointFim>",
                       "I|100",
                       "</Key>",
                       "</Header>",
                       "<Header=None>",
                       "</Header>",
                       "<Header=Link@Sem nome>",
                       "<Key=Nome>",
                       "S|none",
                       "</Key>",
                       "</Header>",
                       "</Section>"};
  WriteScriptLines(file, lines);

  const TRun run = Mmrk({"check", file});
  EXPECT_EQ(run.code, meFindings);
  const char* expected[] = {
      "mark \"Enorme\", key \"PointIni\": \"99999999999\" is no 32-bit integer",
      "mark \"Negativa\" lies at a negative time (-10 - 1000 ms)",
      "mark \"Invertida\" of the default group \"G\" ends at 4000 ms, before its start at 5000",
      "point note \"N\" lies at a negative time (-5 - 100 ms)",
      "point note \"N\": a link header named \"None\" is skipped",
      "point note \"N\", link header \"Link@Sem nome\": named \"none\", the player skips it",
  };
  for (const char* text : expected)
    EXPECT_TRUE(run.Out().contains(QString::fromUtf8(text))) << text << "\n"
                                                             << run.Out().toStdString();
  EXPECT_FALSE(run.Out().contains("\"Fora\"")) << run.Out().toStdString();
  EXPECT_TRUE(run.Out().endsWith("6 finding(s)\n")) << run.Out().toStdString();
}

// Files that are no projects are refused before they are read, and reads are bounded.
TEST(Mmrk, NeverReadsWithoutBound) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("Fila.mmrk");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = dir.filePath("Grande.mmrk");
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MaxProjectFileSize + 1));
  }
  const QString endless = dir.filePath("Mapa.mmrk");
  ASSERT_TRUE(QFile::link("/proc/self/pagemap", endless));
  for (const QString& path : {fifo, big, endless}) {
    SCOPED_TRACE(path.toStdString());
    const TRun run = Mmrk({"check", path});
    EXPECT_EQ(run.code, meUnreadable);
    EXPECT_TRUE(run.Err().contains(path == fifo ? "not a regular file" : "64 MB limit"))
        << run.Err().toStdString();
  }
  // The same targets as mark links: refused, never opened.
  const QString file = dir.filePath("Aula@X.mmrk");
  QStringList lines{"<Section=PointNote@N>"};
  for (const char* target : {"Fila.mmrk", "Grande.mmrk", "Mapa.mmrk", "/dev/zero"})
    lines += QStringList{"<Header=Link@" + QString(target) + ">",
                         "<Key=Nome>",
                         "S|" + QString(target),
                         "</Key>",
                         "<Key=Link>",
                         "S|" + QString(target),
                         "</Key>",
                         "<Key=Tipo>",
                         "S|MARK",
                         "</Key>",
                         "</Header>"};
  lines += "</Section>";
  WriteScriptLines(file, lines);
  const TRun run = Mmrk({"check", file});
  EXPECT_EQ(run.code, meFindings);
  EXPECT_EQ(run.Out().count("Link recusado"), 4) << run.Out().toStdString();
}

TEST(Mmrk, ShowJsonNeverHoldsALoneSurrogate) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Aula@X.mmrk");
  QString text = "<Section=Mark@Minhas Marcas>\r\n<Header=Mark@A";
  text += QChar(0xD800);
  text += ">\r\n</Header>\r\n</Section>\r\n";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(EncodeText(text, TTextEncoding::Utf16LE));
  out.close();
  const TRun run = Mmrk({"show", "--json", file});
  EXPECT_EQ(run.code, meOk);
  EXPECT_FALSE(run.out.toLower().contains("\\ud8")) << run.out.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(root["marks"].toArray()[0].toObject()["name"].toString(),
            QString("A") + QChar::ReplacementCharacter);
  // And the file normalises to a fixed point.
  const TRun once = Mmrk({"normalize", file});
  ASSERT_EQ(once.code, meOk);
  QFile again(dir.filePath("again.mmrk"));
  ASSERT_TRUE(again.open(QIODevice::WriteOnly));
  again.write(once.out);
  again.close();
  EXPECT_EQ(Mmrk({"normalize", again.fileName()}).out, once.out);
}

// Names from a file are printed with their control characters escaped, as the JSON output
// writes them: an ESC [2K in a mark's name never reaches the terminal. Printable letters stay.
TEST(Mmrk, ShowAndCheckEscapeControlCharactersInNames) {
  struct TCase {
    QString name;
    QString printed;
  };
  const TCase cases[] = {
      {QString("\x1b[1A\x1b[2KApagou"), "\\u001b[1A\\u001b[2KApagou"},
      // A CR ends a line of the script format, so it never reaches a name from a file.
      {"Sino\a", "Sino\\u0007"},
      {QString("Del") + QChar(0x7f), "Del\\u007f"},
      {"Com\ttab", "Com\\ttab"},
      {QString("Csi") + QChar(0x9b) + "2J", "Csi\\u009b2J"},
      {QString::fromUtf8("Exercício"), QString::fromUtf8("Exercício")},
  };
  QTemporaryDir dir;
  const QString file = dir.filePath("Aula@X.mmrk");
  QString text = "<Section=Mark@Minhas Marcas>\r\n";
  for (const TCase& c : cases)
    text += "<Header=Mark@" + c.name + ">\r\n</Header>\r\n";
  // A group that lists each name with " x" added: names of no mark, which check reports.
  text += "<Header=Grupo@G>\r\n<Key=Nome>\r\nS|G\r\n</Key>\r\n<Mult=Texto>\r\n";
  for (const TCase& c : cases)
    text += c.name + " x\r\n";
  text += "</Mult>\r\n</Header>\r\n</Section>\r\n";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(EncodeText(text, TTextEncoding::Utf16LE));
  out.close();

  const TRun show = Mmrk({"show", file});
  const TRun check = Mmrk({"check", file});
  ASSERT_EQ(show.code, meOk) << show.err.toStdString();
  ASSERT_EQ(check.code, meFindings);
  for (const TRun* run : {&show, &check}) {
    const QString printed = run->Out();
    for (const QChar c : printed)
      EXPECT_TRUE(c == u'\n' ||
                  (c >= u' ' && c != QChar(0x7f) && (c < QChar(0x80) || c > QChar(0x9f))))
          << "control character " << int(c.unicode());
  }
  const QStringList showLines = show.Out().split('\n');
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.printed.toStdString());
    EXPECT_EQ(showLines.filter(". " + c.printed + "   ").size(), 1) << show.Out().toStdString();
    EXPECT_TRUE(check.Out().contains("lists \"" + c.printed + " x\", which is no mark"))
        << check.Out().toStdString();
  }
}

TEST(Mmrk, CheckSaysWhenTheCopiesGoToTheCacheFolder) {
  QTemporaryDir dir;
  const QString name = QString(245, u'a');
  const QString file = dir.filePath(name + ".mmrk");
  WriteScriptLines(file, {"<Section=Project@" + name + ">", "<Key=MediaFileExt>", "S|mp4", "</Key>",
                          "</Section>"});
  QFile media(dir.filePath(name + ".mp4"));
  ASSERT_TRUE(media.open(QIODevice::WriteOnly));
  media.close();
  const TRun run = Mmrk({"check", file});
  EXPECT_EQ(run.code, meFindings);
  EXPECT_TRUE(run.Out().contains("the name is too long for its copies")) << run.Out().toStdString();
  EXPECT_TRUE(run.Out().contains("cache folder"));
}

} // namespace

} // namespace od
