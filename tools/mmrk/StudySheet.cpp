#include "StudySheet.h"

#include "ChapterFormats.h"
#include "common/MomentLink.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"

#include <QBuffer>
#include <QImageWriter>
#include <QUrl>
#include <algorithm>

namespace od {

namespace {

struct TWords {
  const char* FLanguage; // the document's lang attribute
  const char* FMarks;
  const char* FOtherNotes;
  const char* FNotes;
  const char* FOpenMoment;
  const char* FNoMarks;
};

const TWords& Words(TSheetLanguage aLanguage) {
  static const TWords portuguese{"pt-BR",
                                 "Marcas",
                                 "Outras notas",
                                 "Notas",
                                 "Abrir a aula neste momento",
                                 "A aula não tem marcas a tocar."};
  static const TWords english{"en-US",
                              "Marks",
                              "Other notes",
                              "Notes",
                              "Open the lesson at this moment",
                              "The lesson has no marks to play."};
  return aLanguage == TSheetLanguage::slEnglish ? english : portuguese;
}

// Plain, readable on screen and on paper: no fonts, scripts or anything else from outside.
// On paper, an entry is never split across pages, and a link reads as its text.
const char StyleSheet[] = R"css(
:root { color-scheme: light; }
body { font-family: sans-serif; line-height: 1.45; color: #1a1a1a; background: #fff;
       max-width: 56rem; margin: 2rem auto; padding: 0 1rem; }
h1, h2, h3, h4, p, li { overflow-wrap: anywhere; }
h1 { font-size: 1.8rem; margin-bottom: .3rem; }
header p { margin: .2rem 0; color: #333; }
h2 { font-size: 1.3rem; border-bottom: 2px solid #444; padding-bottom: .2rem; margin-top: 2rem; }
.entry { display: flex; gap: 1rem; align-items: flex-start; padding: .8rem 0;
         border-bottom: 1px solid #ccc; break-inside: avoid; page-break-inside: avoid; }
.entry img { flex: none; width: 320px; max-width: 40%; height: auto; border: 1px solid #999; }
.entry > div { flex: 1; min-width: 0; }
h3 { font-size: 1.1rem; margin: 0 0 .3rem 0; }
h4 { font-size: 1rem; margin: 0 0 .2rem 0; }
.time { font-variant-numeric: tabular-nums; white-space: nowrap; margin-right: .5rem; }
.text { margin: .2rem 0; }
.note { margin: .6rem 0 0 0; padding: .1rem 0 .1rem .7rem; border-left: 3px solid #888;
        break-inside: avoid; page-break-inside: avoid; }
.links { margin: .2rem 0; padding-left: 1.2rem; }
.target { color: #555; font-size: .9em; margin-left: .4rem; }
@media print {
  @page { margin: 15mm; }
  body { margin: 0; max-width: none; font-size: 10.5pt; }
  a { color: inherit; text-decoration: none; }
  h2, h3 { break-after: avoid; page-break-after: avoid; }
  .entry img { width: 6cm; }
}
)css";

QString Attr(const QString& aValue) {
  return u'"' + HtmlEscaped(aValue) + u'"';
}

QString MomentHref(const QString& aProject, qint64 aMs) {
  return MomentLinkUrl({aProject, {}, aMs}).toString(QUrl::FullyEncoded);
}

// "0:06 – 0:14", linked to the moment it starts; a span of no length as its start.
QString TimeSpan(const QString& aProject, qint64 aIni, qint64 aFim, bool aHours,
                 const TWords& aWords) {
  QString span = StampText(aIni, aHours);
  if (aFim > aIni) span += QStringLiteral(" – ") + StampText(aFim, aHours);
  return QStringLiteral("<a class=\"time\" href=%1 title=%2>%3</a>")
      .arg(Attr(MomentHref(aProject, aIni)), Attr(QString::fromUtf8(aWords.FOpenMoment)),
           HtmlEscaped(span));
}

// A text's lines as one paragraph, a line break between lines; blank lines at either end
// dropped.
void AddText(QString& aHtml, const QStringList& aLines) {
  qsizetype first = 0, last = aLines.size();
  while (first < last && aLines[first].trimmed().isEmpty())
    ++first;
  while (last > first && aLines[last - 1].trimmed().isEmpty())
    --last;
  if (first == last) return;
  aHtml += QStringLiteral("<p class=\"text\">");
  for (qsizetype i = first; i < last; ++i) {
    if (i > first) aHtml += QStringLiteral("<br />\n");
    aHtml += HtmlEscaped(aLines[i]);
  }
  aHtml += QStringLiteral("</p>\n");
}

void AddNote(QString& aHtml, const TSheetNote& aNote, const QString& aProject, bool aHours,
             const TWords& aWords) {
  aHtml += QStringLiteral("<div class=\"note\">\n<h4>%1%2</h4>\n")
               .arg(TimeSpan(aProject, aNote.FIni, aNote.FFim, aHours, aWords),
                    HtmlEscaped(aNote.FName));
  AddText(aHtml, aNote.FText);
  if (!aNote.FLinks.isEmpty()) {
    aHtml += QStringLiteral("<ul class=\"links\">\n");
    for (const TSheetLink& link : aNote.FLinks) {
      const QString label = HtmlEscaped(link.FLabel);
      aHtml += QStringLiteral("<li>");
      aHtml += link.FHref.isEmpty()
                   ? label
                   : QStringLiteral("<a href=%1>%2</a>").arg(Attr(link.FHref), label);
      aHtml +=
          QStringLiteral("<span class=\"target\">%1</span></li>\n").arg(HtmlEscaped(link.FTarget));
    }
    aHtml += QStringLiteral("</ul>\n");
  }
  aHtml += QStringLiteral("</div>\n");
}

bool StartsIn(const TSheetNote& aNote, const TSheetEntry& aEntry) {
  return aNote.FIni >= aEntry.FIni &&
         (aNote.FIni < aEntry.FFim || (aEntry.FFim == aEntry.FIni && aNote.FIni == aEntry.FIni));
}

} // namespace

QString HtmlEscaped(const QString& aText) {
  const QString clean = EscapeControls(ReplaceLoneSurrogates(aText));
  QString html;
  html.reserve(clean.size() + clean.size() / 8);
  for (const QChar c : clean) {
    switch (c.unicode()) {
    case '&':
      html += QStringLiteral("&amp;");
      break;
    case '<':
      html += QStringLiteral("&lt;");
      break;
    case '>':
      html += QStringLiteral("&gt;");
      break;
    case '"':
      html += QStringLiteral("&quot;");
      break;
    case '\'':
      html += QStringLiteral("&#39;");
      break;
    default:
      html += c;
    }
  }
  return html;
}

QByteArray PictureDataUri(const QImage& aImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QByteArray format = "jpeg";
  QImageWriter writer(&buffer, format);
  writer.setQuality(80);
  if (!writer.write(aImage)) {
    bytes.clear();
    buffer.seek(0);
    format = "png";
    QImageWriter png(&buffer, format);
    if (!png.write(aImage)) return {};
  }
  return "data:image/" + format + ";base64," + bytes.toBase64();
}

QByteArray WriteStudySheet(const TStudySheet& aSheet, TSheetLanguage aLanguage) {
  const TWords& words = Words(aLanguage);
  // The long form everywhere once anything reaches an hour, so that every time reads alike.
  constexpr qint64 hour = 3600 * 1000;
  const bool hours =
      std::any_of(aSheet.FEntries.begin(), aSheet.FEntries.end(),
                  [](const TSheetEntry& e) { return e.FFim >= hour || e.FIni >= hour; }) ||
      std::any_of(aSheet.FNotes.begin(), aSheet.FNotes.end(),
                  [](const TSheetNote& n) { return n.FFim >= hour || n.FIni >= hour; });
  const QString title = HtmlEscaped(aSheet.FTitle);

  QString html;
  html +=
      QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\" />\n")
          .arg(QLatin1String(words.FLanguage));
  // Should anything in a project get past the escaping, the page still loads nothing and runs
  // nothing: pictures come from the page itself, and styles from its own sheet.
  html += QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                         "'none'; img-src data:; style-src 'unsafe-inline'\" />\n"
                         "<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1\" />\n<meta name=\"generator\" content=\"mmrk\" />\n");
  html += QStringLiteral("<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n")
              .arg(title, QLatin1String(StyleSheet));
  html += QStringLiteral("<header>\n<h1>%1</h1>\n").arg(title);
  for (const QString& line : aSheet.FDescription)
    if (!line.trimmed().isEmpty()) html += QStringLiteral("<p>%1</p>\n").arg(HtmlEscaped(line));
  html += QStringLiteral("</header>\n<main>\n<section class=\"entries\">\n<h2>%1</h2>\n")
              .arg(QString::fromUtf8(words.FMarks));
  if (aSheet.FEntries.isEmpty())
    html += QStringLiteral("<p>%1</p>\n").arg(QString::fromUtf8(words.FNoMarks));

  QList<bool> placed(aSheet.FNotes.size(), false);
  for (qsizetype i = 0; i < aSheet.FEntries.size(); ++i) {
    const TSheetEntry& entry = aSheet.FEntries[i];
    html += QStringLiteral("<article class=\"entry\" id=\"entry-%1\">\n").arg(i + 1);
    if (!entry.FPicture.isNull()) {
      const QByteArray uri = PictureDataUri(entry.FPicture);
      if (!uri.isEmpty())
        html += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=%4 />\n")
                    .arg(QString::fromLatin1(uri), QString::number(entry.FPicture.width()),
                         QString::number(entry.FPicture.height()), Attr(entry.FName));
    }
    html += QStringLiteral("<div>\n<h3>%1%2</h3>\n")
                .arg(TimeSpan(aSheet.FProject, entry.FIni, entry.FFim, hours, words),
                     HtmlEscaped(entry.FName));
    AddText(html, entry.FText);
    for (qsizetype k = 0; k < aSheet.FNotes.size(); ++k) {
      if (!StartsIn(aSheet.FNotes[k], entry)) continue;
      placed[k] = true;
      AddNote(html, aSheet.FNotes[k], aSheet.FProject, hours, words);
    }
    html += QStringLiteral("</div>\n</article>\n");
  }
  html += QStringLiteral("</section>\n");
  if (placed.contains(false)) {
    html +=
        QStringLiteral("<section class=\"notes\">\n<h2>%1</h2>\n")
            .arg(QString::fromUtf8(aSheet.FEntries.isEmpty() ? words.FNotes : words.FOtherNotes));
    for (qsizetype k = 0; k < aSheet.FNotes.size(); ++k)
      if (!placed[k]) AddNote(html, aSheet.FNotes[k], aSheet.FProject, hours, words);
    html += QStringLiteral("</section>\n");
  }
  html += QStringLiteral("</main>\n</body>\n</html>\n");
  return html.toUtf8();
}

} // namespace od
