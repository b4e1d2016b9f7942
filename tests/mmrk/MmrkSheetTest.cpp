// mmrk export --to html: the study sheet, read back as a document (it is written so that an XML
// reader reads it): its pictures decode, its moment links open the lesson where the entry
// starts, and what a project holds comes out as text, never as markup.

#include "../support/Demo.h"
#include "../support/OwnFiles.h"
#include "MmrkRun.h"
#include "StudySheet.h"
#include "common/MomentLink.h"
#include "common/TextUtils.h"

#include <QImage>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace od {

namespace {

const QString DemoProject = QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1@Resumo.mmrk");

// What a reader of the sheet finds in it.
struct TSheetRead {
  QString error; // the XML reader's, empty when the document is whole
  QStringList elements;
  QList<QImage> pictures; // the <img> data: URIs, decoded (null where one did not decode)
  QStringList pictureAlts;
  QStringList hrefs;
  QStringList headings; // the text of each <h1>, <h3> and <h4>, the time link's included
  QStringList paragraphs;
  QStringList linkLabels;
  QString title;
};

TSheetRead ReadSheet(const QByteArray& aHtml) {
  TSheetRead read;
  // Elements and their attributes first, then the texts (reading a text passes over the
  // elements inside it).
  QXmlStreamReader xml(aHtml);
  while (!xml.atEnd()) {
    if (!xml.readNext() || !xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    read.elements << name;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (name == QStringLiteral("img")) {
      const QString src = attributes.value(QStringLiteral("src")).toString();
      const qsizetype comma = src.indexOf(u',');
      QImage image;
      if (src.startsWith(QStringLiteral("data:image/")) && src.left(comma).endsWith(";base64"))
        image.loadFromData(QByteArray::fromBase64(src.mid(comma + 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors));
      read.pictures << image;
      read.pictureAlts << attributes.value(QStringLiteral("alt")).toString();
    } else if (name == QStringLiteral("a")) {
      read.hrefs << attributes.value(QStringLiteral("href")).toString();
    }
  }
  if (xml.hasError()) {
    read.error = xml.errorString();
    return read;
  }
  QXmlStreamReader texts(aHtml);
  while (!texts.atEnd()) {
    if (!texts.readNext() || !texts.isStartElement()) continue;
    const QString name = texts.name().toString();
    const auto text = [&texts] {
      return texts.readElementText(QXmlStreamReader::IncludeChildElements);
    };
    if (name == QStringLiteral("title"))
      read.title = text();
    else if (name == QStringLiteral("h1") || name == QStringLiteral("h3") ||
             name == QStringLiteral("h4"))
      read.headings << text();
    else if (name == QStringLiteral("p"))
      read.paragraphs << text();
    else if (name == QStringLiteral("li"))
      read.linkLabels << text();
  }
  return read;
}

TEST(MmrkSheet, DemoHasEveryEntryWithItsPictureNotesAndMoments) {
  const TMmrkRun run = RunTool({"export", DemoProject, "--to", "html"});
  ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
  EXPECT_EQ(run.Err(), QString());
  const TSheetRead sheet = ReadSheet(run.out);
  ASSERT_EQ(sheet.error, QString());
  EXPECT_EQ(sheet.title, "Aula 1@Resumo");
  // The play list's three entries, in its order, each with its notes.
  ASSERT_EQ(sheet.pictures.size(), 3);
  for (const QImage& picture : sheet.pictures) {
    EXPECT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), SheetPictureWidth);
    EXPECT_LE(picture.height(), SheetPictureHeight);
  }
  EXPECT_EQ(sheet.pictureAlts, QStringList({"Abertura", "Exercício", "Desenvolvimento"}));
  EXPECT_EQ(sheet.headings, QStringList({"Aula 1@Resumo", "0:00 – 0:06Abertura", "0:03 – 0:05Dica",
                                         "0:14 – 0:19Exercício", "0:16 – 0:18Pergunta",
                                         "0:06 – 0:14Desenvolvimento", "0:09 – 0:11Imagens"}));
  EXPECT_TRUE(sheet.paragraphs.contains("Veja o site do VLC e o roteiro da aula."));
  EXPECT_TRUE(sheet.paragraphs.contains("Apresentação da aula."));
  // The demo's pictures are of a clock: the entries at 0:00, 0:14 and 0:06 differ.
  EXPECT_NE(sheet.pictures[0], sheet.pictures[1]);
  EXPECT_NE(sheet.pictures[1], sheet.pictures[2]);

  // Each time opens the lesson at its start, as the program reads a moment link.
  QList<qint64> starts;
  QStringList others;
  for (const QString& href : sheet.hrefs) {
    const TMomentLink link = ParseMomentLink(href);
    if (link.project == DemoProject && link.startMs)
      starts << *link.startMs;
    else
      others << href;
  }
  EXPECT_EQ(starts, QList<qint64>({0, 3000, 14000, 16000, 6000, 9000}));
  const QString demo = QUrl::fromLocalFile(OD_SOURCE_DIR "/demo/").toString(QUrl::FullyEncoded);
  EXPECT_EQ(others, QStringList({"https://www.videolan.org/", demo + "Roteiro.txt", demo + "Slides",
                                 demo + "Anexo@Extra.mmrk#mark=Detalhe"}));
  ASSERT_FALSE(others.isEmpty());
  const TMomentLink mark = ParseMomentLink(others.last());
  EXPECT_EQ(mark.project, OD_SOURCE_DIR "/demo/Anexo@Extra.mmrk");
  EXPECT_EQ(mark.mark, "Detalhe");

  // Self-contained: nothing but its own pictures and styles, no script.
  EXPECT_FALSE(sheet.elements.contains("script"));
  EXPECT_FALSE(sheet.elements.contains("link"));
  EXPECT_TRUE(run.Out().contains("@media print")) << "a print style sheet";

  // -o writes the same, and English words on asking.
  QTemporaryDir dir;
  const QString out = dir.filePath("folha.html");
  EXPECT_EQ(RunTool({"export", DemoProject, "--to", "html", "-o", out}).code, meOk);
  EXPECT_EQ(ReadBytes(out), run.out);
  const TMmrkRun english = RunTool({"export", DemoProject, "--to", "html", "--lang", "en-US"});
  EXPECT_TRUE(english.Out().contains("<html lang=\"en-US\">"));
  EXPECT_TRUE(english.Out().contains("<h2>Marks</h2>"));
  EXPECT_TRUE(run.Out().contains("<h2>Marcas</h2>"));
}

// Names and texts that hold markup, references, control characters or a great length come out
// as the same text, escaped; the document stays whole and gains no element.
TEST(MmrkSheet, HostileTextsComeOutAsText) {
  const QString long10k = QString(10000, u'x') + QStringLiteral("<fim>");
  struct TCase {
    const char* what;
    QString text; // as the project holds it
  } cases[] = {
      // (A project file holds no "=" in a name.)
      {"markup", "<script>alert(1)</script><img src onerror><b onclick>x</b>"},
      {"references and quotes", "&amp; &lt; &#60; \"aspas\" 'simples' a&b"},
      {"a closing tag", "</h3></article><h1>falso</h1>"},
      {"control characters", QString::fromUtf8("sino\x07 esc\x1b[2K tab\t fim\x7f")},
      {"argument markers", "%1 %2 %L1"},
      {"10k characters", long10k},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    TProjectSpec spec;
    spec.text = c.text;
    spec.marks = {{c.text, 0, 2000, c.text}};
    spec.groups = {PlayList({c.text})};
    spec.notes = {{c.text,
                   500,
                   1000,
                   {{c.text, "https://example.org/a?b=1&c=\"2\"", "", "URL", false}},
                   c.text}};
    const QString project = ProjectWithMedia(dir.path(), "Aula", "X", spec);
    const TMmrkRun run = RunTool({"export", project, "--to", "html"});
    ASSERT_EQ(run.code, meOk) << run.Err().toStdString();
    const TSheetRead sheet = ReadSheet(run.out);
    ASSERT_EQ(sheet.error, QString()) << run.Out().left(2000).toStdString();
    EXPECT_EQ(sheet.elements.count("img"), 1);
    EXPECT_FALSE(sheet.elements.contains("script"));
    EXPECT_EQ(sheet.elements.count("h1"), 1);
    EXPECT_EQ(sheet.elements.count("article"), 1);
    // Control characters as mmrk writes them everywhere ("\u001b"), the rest as it is.
    const QString shown = EscapeControls(c.text);
    EXPECT_EQ(sheet.headings.value(1), "0:00 – 0:02" + shown);
    EXPECT_EQ(sheet.headings.value(2), "0:00.500 – 0:01" + shown);
    EXPECT_EQ(sheet.pictureAlts.value(0), shown);
    EXPECT_EQ(sheet.paragraphs.count(shown), 3); // the description, the mark's and note's texts
    EXPECT_EQ(sheet.linkLabels, QStringList({shown + "https://example.org/a?b=1&c=\"2\""}));
    EXPECT_TRUE(sheet.hrefs.contains("https://example.org/a?b=1&c=%222%22"));
    for (const QString& control :
         {QString(QChar(0x1b)), QString(QChar(0x07)), QString(QChar(0x7f))})
      EXPECT_FALSE(run.Out().contains(control));
  }
}

// A link the player would refuse is shown, never linked; the media missing gives a sheet
// without pictures, said.
TEST(MmrkSheet, RefusedLinksAndMissingMediaAreSaid) {
  QTemporaryDir dir;
  TProjectSpec spec;
  spec.marks = {{"Um", 0, 1000}, {"Dois", 5000, 6000}};
  spec.groups = {PlayList({"Um", "Dois"})};
  spec.notes = {{"Nota",
                 8000,
                 9000,
                 {{"Script", "javascript:alert(1)", "", "URL", false},
                  {"Dados", "data:text/html,<b>x</b>", "", "URL", false},
                  {"Falta", "falta.mmrk", "Um", "MARK", false}}}};
  const QString project = WriteProject(dir.filePath("Aula@X.mmrk"), spec);
  const TMmrkRun run = RunTool({"export", project, "--to", "html"});
  EXPECT_EQ(run.code, meOk);
  EXPECT_EQ(run.Err(), QString("mmrk: media file \"%1\" is not beside the project: the sheet has "
                               "no pictures\n")
                           .arg(dir.filePath("Aula.mp4")));
  const TSheetRead sheet = ReadSheet(run.out);
  ASSERT_EQ(sheet.error, QString());
  EXPECT_TRUE(sheet.pictures.isEmpty());
  EXPECT_EQ(sheet.linkLabels,
            QStringList({"Scriptjavascript:alert(1)", "Dadosdata:text/html,<b>x</b>",
                         "Faltafalta.mmrk#mark=Um"}));
  for (const QString& href : sheet.hrefs)
    EXPECT_TRUE(href.startsWith("file:///")) << href.toStdString();
  // The note starts in no entry: it comes after them.
  EXPECT_TRUE(run.Out().contains("<h2>Outras notas</h2>"));
  EXPECT_EQ(sheet.headings.value(3), "0:08 – 0:09Nota");

  // Media that cannot be decoded: the same, said.
  WriteBytes(dir.filePath("Aula.mp4"), "not a video");
  const TMmrkRun broken = RunTool({"export", project, "--to", "html"});
  EXPECT_EQ(broken.code, meOk);
  EXPECT_TRUE(broken.Err().startsWith(
      QString("mmrk: no pictures of \"%1\": ").arg(dir.filePath("Aula.mp4"))))
      << broken.Err().toStdString();
  EXPECT_EQ(broken.out.count("<img"), 0);
}

TEST(MmrkSheet, CommandLine) {
  const struct {
    QStringList args;
    const char* said;
  } cases[] = {
      {{"export", DemoProject, "--to", "webvtt-chapters", "--lang", "en-US"},
       "--lang is for --to html"},
      {{"export", DemoProject, "--to", "html", "--lang", "fr"}, "unknown language \"fr\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const TMmrkRun run = RunTool(c.args);
    EXPECT_EQ(run.code, meUsage);
    EXPECT_TRUE(run.Err().contains(c.said)) << run.Err().toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
}

} // namespace

} // namespace od
