#pragma once
// The study sheet: one HTML file that holds a lesson for reading and printing, with nothing
// outside it (its pictures are data: URIs, its style sheet is inline, it runs no script). The
// player's details window has it made by "mmrk export --to html", so both give the same file.
// It is well-formed XML as well (void elements closed with "/>", XML's own references only), so
// that a plain XML reader checks it.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace od {

// The sheet's own few words (headings, a link's title); all else is the lesson's.
enum class TSheetLanguage { slPortuguese, slEnglish };

struct TSheetLink {
  QString FLabel;  // the name the link is shown with
  QString FTarget; // as the project holds it, shown beside the label
  // Where it leads, as a URI; empty for a link the player would refuse (then it is text only).
  QString FHref;
};

struct TSheetNote {
  QString FName;
  qint64 FIni = 0;
  qint64 FFim = 0;
  QStringList FText;
  QList<TSheetLink> FLinks;
};

struct TSheetEntry {
  QString FName;
  qint64 FIni = 0;
  qint64 FFim = 0;
  QStringList FText;
  QImage FPicture; // null: the entry has none
};

struct TStudySheet {
  QString FTitle;
  QStringList FDescription;
  QString FProject; // the project file's absolute path, which the moment links name
  QList<TSheetEntry> FEntries;
  QList<TSheetNote> FNotes; // in time order
};

// The box a picture of the sheet fits in, keeping the video's shape, and how many pictures a
// sheet holds at most (some 15 KB each as JPEG: 1000 are 15 MB, and some 30 s of decoding of a
// 1080p lesson); the entries past it are listed without one.
constexpr int SheetPictureWidth = 320;
constexpr int SheetPictureHeight = 180;
constexpr int SheetMostPictures = 1000;

// The sheet, UTF-8. Each entry lists the notes that start within it; the notes that start in
// no entry follow the entries. Every text is HTML-escaped, its control characters written out
// as "\u001b" and the like (as mmrk's other output writes them) and its lone surrogates
// replaced.
QByteArray WriteStudySheet(const TStudySheet& aSheet, TSheetLanguage aLanguage);

// aText as HTML text or attribute value: "&", "<", ">", quotes as references; control
// characters as EscapeControls writes them; lone surrogates replaced.
QString HtmlEscaped(const QString& aText);

// aImage as a data: URI: JPEG at quality 80, or PNG without Qt's JPEG plug-in.
QByteArray PictureDataUri(const QImage& aImage);

} // namespace od
